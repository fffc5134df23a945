// MSBINRecord: an Applesoft variable's seven-byte record, its two-byte name with the kind bits, and its value.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/types/variable_type.h"
#include "core/types/variable_value.h"

namespace kestrodyn::memory {
class MemoryMap;
}

namespace kestrodyn::types {

// The two-byte name of an Applesoft variable, with the kind in the two top
// bits, and the kind it came from.
struct MSBINName {
  std::array<uint8_t, 2> Key{};
  VariableType Kind = VariableType::Float;

  uint16_t Packed() const { return static_cast<uint16_t>(Key[0] << 8 | Key[1]); }
};

// Only the first two characters count; "$" and "%" give the kind.
MSBINName getShortVarName(std::string_view name);
// The kind bits of a stored name: float, string, integer or DEF FN.
inline VariableType KindOfKey(uint8_t b0, uint8_t b1) {
  const bool hi0 = b0 & 0x80, hi1 = b1 & 0x80;
  if (hi0) return hi1 ? VariableType::Integer : VariableType::Expression;
  return hi1 ? VariableType::String : VariableType::Float;
}
void SetKindBits(std::array<uint8_t, 2>& key, VariableType kind);

// A seven-byte simple-variable record: the name, then five value bytes.
struct MSBINRecord {
  static constexpr int kSize = 7;

  std::array<uint8_t, 2> Name{};
  std::array<uint8_t, 5> Data{};

  void ReadMemory(memory::MemoryMap& mm, int slot, int addr);
  void WriteMemory(memory::MemoryMap& mm, int slot, int addr) const;

  VariableType GetType() const { return KindOfKey(Name[0], Name[1]); }
  // Kinds other than string, integer and DEF FN set neither bit.
  void SetType(VariableType kind) { SetKindBits(Name, kind); }
  // The characters with "$" or "%" for the kind.
  std::string GetName() const;
  void SetName(std::string_view name) { Name = getShortVarName(name).Key; }

  Integer2b GetIntValue() const { return {Data[0], Data[1]}; }
  void SetIntValue(const Integer2b& v);
  Float5b GetFloatValue() const { return {Data[0], Data[1], Data[2], Data[3], Data[4]}; }
  void SetFloatValue(const Float5b& v) { Data = {v.exp, v.m4, v.m3, v.m2, v.m1}; }
  StringPtr3b GetStringPointer() const { return {Data[0], Data[1], Data[2]}; }
  void SetStringPointer(const StringPtr3b& v);
  FuncPtr5b GetFuncPointer() const { return {Data[0], Data[1], Data[2], Data[3], Data[4]}; }
  void SetFuncPointer(const FuncPtr5b& v) { Data = {v.hi, v.lo, v.vhi, v.vlo, v.fb}; }

  // The value bytes from the value's record; unused bytes 0.
  void SetValue(const VariableValue& v);

  // A diagnostic line.
  std::string String() const;
};

// The display name of a two-byte key.
std::string DisplayName(uint8_t b0, uint8_t b1);

}  // namespace kestrodyn::types
