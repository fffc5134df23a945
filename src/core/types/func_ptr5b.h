// FuncPtr5b: the value part of an Applesoft DEF FN record, where its definition and argument variable are.
#pragma once

#include <cstdint>
#include <string>

namespace kestrodyn::memory {
class MemoryMap;
}

namespace kestrodyn::types {

// The value part of a DEF FN record: where the definition and its argument
// variable are, high bytes first, and the definition's first byte.
struct FuncPtr5b {
  uint8_t hi = 0;
  uint8_t lo = 0;
  uint8_t vhi = 0;
  uint8_t vlo = 0;
  uint8_t fb = 0;

  void SetPointer(int address) {
    hi = static_cast<uint8_t>(address >> 8);
    lo = static_cast<uint8_t>(address);
  }
  int GetPointer() const { return hi << 8 | lo; }
  void SetArgPointer(int address) {
    vhi = static_cast<uint8_t>(address >> 8);
    vlo = static_cast<uint8_t>(address);
  }
  int GetArgPointer() const { return vhi << 8 | vlo; }
  uint8_t GetFirstByte() const { return fb; }
  void SetFirstByte(uint8_t b) { fb = b; }
  std::string String() const;

  void WriteMemory(memory::MemoryMap& mm, int slot, int addr) const;
  void ReadMemory(memory::MemoryMap& mm, int slot, int addr);

  friend bool operator==(const FuncPtr5b&, const FuncPtr5b&) = default;
};

}  // namespace kestrodyn::types
