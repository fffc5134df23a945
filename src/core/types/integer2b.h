// Integer2b: a signed 16-bit integer as BASIC keeps it in memory, high byte first.
#pragma once

#include <cstdint>
#include <string>

namespace kestrodyn::memory {
class MemoryMap;
}

namespace kestrodyn::types {

// A signed 16-bit integer as BASIC keeps it: high byte first.
struct Integer2b {
  uint8_t hi = 0;
  uint8_t lo = 0;

  void SetValue(int16_t v) {
    hi = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
    lo = static_cast<uint8_t>(v);
  }
  int16_t GetValue() const { return static_cast<int16_t>(hi << 8 | lo); }
  std::string String() const;

  void WriteMemory(memory::MemoryMap& mm, int slot, int addr) const;
  void ReadMemory(memory::MemoryMap& mm, int slot, int addr);

  friend bool operator==(const Integer2b&, const Integer2b&) = default;
};

inline Integer2b NewInteger2b(int16_t v) {
  Integer2b i;
  i.SetValue(v);
  return i;
}

}  // namespace kestrodyn::types
