// StringPtr3b: an Applesoft string descriptor, the length and the address of the first character.
#pragma once

#include <cstdint>
#include <string>

namespace kestrodyn::memory {
class MemoryMap;
}

namespace kestrodyn::types {

// A string descriptor: the length, then the address of the first character,
// high byte first.
struct StringPtr3b {
  uint8_t length = 0;
  uint8_t hi = 0;
  uint8_t lo = 0;

  void SetPointer(int address) {
    hi = static_cast<uint8_t>(address >> 8);
    lo = static_cast<uint8_t>(address);
  }
  int GetPointer() const { return hi << 8 | lo; }
  void SetLength(uint8_t n) { length = n; }
  uint8_t GetLength() const { return length; }
  // Just past the last character.
  int Top() const { return GetPointer() + length; }
  std::string String() const;

  void WriteMemory(memory::MemoryMap& mm, int slot, int addr) const;
  void ReadMemory(memory::MemoryMap& mm, int slot, int addr);
  // The characters, one code point per word; U+FFFD for a word that is none.
  std::string FetchString(memory::MemoryMap& mm, int slot) const;
  // The same into text, whose buffer is kept.
  void FetchInto(memory::MemoryMap& mm, int slot, std::string& text) const;

  friend bool operator==(const StringPtr3b&, const StringPtr3b&) = default;
};

inline StringPtr3b NewStringPtr3b(uint8_t length, int address) {
  StringPtr3b s;
  s.length = length;
  s.SetPointer(address);
  return s;
}

}  // namespace kestrodyn::types
