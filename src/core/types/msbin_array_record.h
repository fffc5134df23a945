// MSBINArrayRecord: an Applesoft array header and its elements in memory, and the store's error texts.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/error.h"
#include "core/types/msbin_record.h"
#include "core/types/variable_value.h"

namespace kestrodyn::memory {
class MemoryMap;
}

namespace kestrodyn::types {

// The Applesoft store's error texts, shared by its arrays, variables and
// string space.
inline const Error kOutOfMemory("OUT OF MEMORY");
inline const Error kBadSubscript("BAD SUBSCRIPT");

// An Applesoft array header: the name, the total size low byte first, the
// number of dimensions and each upper bound high byte first; the elements
// follow, last index fastest.
struct MSBINArrayRecord {
  MSBINRecord Rec;  // only its name is used
  uint16_t OffsetNext = 0;
  int DimCount = 0;
  std::vector<int64_t> DimData;
  int64_t DataStart = 0;  // set by ReadMemory

  static int64_t HeaderSize(int dims) { return 5 + 2 * int64_t{dims}; }

  // Reads the header and fixes DataStart.
  void ReadMemory(memory::MemoryMap& mm, int slot, int addr);
  // The header only.
  void WriteMemory(memory::MemoryMap& mm, int slot, int addr) const;

  VariableType GetType() const { return Rec.GetType(); }
  void SetType(VariableType kind) { Rec.SetType(kind); }
  std::string GetName() const { return Rec.GetName(); }
  void SetName(std::string_view name) { Rec.SetName(name); }

  int ItemSize() const;
  // Saturates rather than overflow, so a huge request reads as too large.
  int64_t DataCount() const;
  int64_t Size() const;

  // The element's address; "BAD SUBSCRIPT" for a wrong count or an index out
  // of its bounds.
  Result<int64_t> getFlatIndex(const std::vector<int64_t>& indices) const;
  // The same for the header at addr, read as ReadMemory reads it but without keeping it; kind is the kind bits
  // of its name.
  static Result<int64_t> ElementAddress(memory::MemoryMap& mm, int slot, int addr, std::span<const int64_t> indices,
                                        VariableType& kind);
  // No value for a DEF FN array.
  Result<VariableValue> GetRecordAtIndex(memory::MemoryMap& mm, int slot, const std::vector<int64_t>& indices) const;
  // A value of another record type than the array's is refused unwritten.
  Error SetRecordAtIndex(memory::MemoryMap& mm, int slot, const std::vector<int64_t>& indices,
                         const VariableValue& value) const;
};

// Writes the value's record at addr when it is the record type of the kind;
// "TYPE MISMATCH " and the value's type name, with nothing written, when not.
Error WriteValueOfKind(memory::MemoryMap& mm, int slot, int64_t addr, VariableType kind, const VariableValue& value);
// The error WriteValueOfKind would give, without writing.
Error CheckValueOfKind(VariableType kind, const VariableValue& value);

}  // namespace kestrodyn::types
