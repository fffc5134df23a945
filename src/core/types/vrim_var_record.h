// VRIMVarRecord: an Integer BASIC variable record in memory, and its name as memory holds it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "core/types/integer2b.h"
#include "core/types/variable_type.h"

namespace kestrodyn::memory {
class MemoryMap;
}

namespace kestrodyn::types {

// An Integer BASIC name as memory holds it: upper case with bit 7 set, "$"
// as $40, significant to 100 characters.
struct VRIMName {
  static constexpr int kBytes = 100;

  std::array<uint8_t, kBytes> Bytes{};
  VariableType Kind = VariableType::Integer;  // String when a "$" was seen
  int Length = 0;

  std::string_view Key() const { return {reinterpret_cast<const char*>(Bytes.data()), std::size_t(Length)}; }
};

VRIMName GetVRIMVariableName(std::string_view name);

// One Integer BASIC variable record: the name, a display flag, the link to
// the next record low byte first, then the data (integers low byte first;
// strings with bit 7 set and ending in $1E).
struct VRIMVarRecord {
  std::array<uint8_t, VRIMName::kBytes> Name{};  // zero after the name
  uint8_t DSP = 0;
  uint8_t NextLo = 0;
  uint8_t NextHi = 0;
  std::vector<uint8_t> VData;

  // Where the data begins and how long the link says it is (never negative).
  struct Extent {
    int64_t DataAddr = 0;
    int64_t DataLength = 0;
  };
  // The name, flag and link only; VData is emptied.
  Extent ReadHeader(memory::MemoryMap& mm, int slot, int addr);
  Extent ReadMemory(memory::MemoryMap& mm, int slot, int addr);
  void WriteMemory(memory::MemoryMap& mm, int slot, int addr) const;

  // String when the name ends in "$".
  VariableType GetType() const;
  std::string GetName() const;
  int64_t GetSize() const;
  int64_t GetNextAddress() const { return NextLo + 256 * NextHi; }
  int64_t ItemSize() const;
  int64_t DataCount() const { return CountOf(GetType(), static_cast<int64_t>(VData.size())); }
  static int64_t CountOf(VariableType kind, int64_t dataLength) {
    return kind == VariableType::String ? 1 : dataLength / 2;
  }

  Result<Integer2b> GetIntValue() const { return GetIntValueIndexed(0); }
  Error SetIntValue(const Integer2b& v) { return SetIntValueIndexed(0, v); }
  Result<Integer2b> GetIntValueIndexed(int64_t i) const;
  Error SetIntValueIndexed(int64_t i, const Integer2b& v);
  Result<std::string> GetStringValue() const;
  // Bytes after the end mark keep what they held.
  Error SetStringValue(const std::string& s);
};

}  // namespace kestrodyn::types
