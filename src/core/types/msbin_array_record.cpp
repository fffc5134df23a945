// Applesoft arrays in memory: headers read and written, element sizes and overflow-checked indices, and the
// values of each kind.
#include "core/types/msbin_array_record.h"

#include <algorithm>

#include "core/types/slot_bytes.h"

namespace kestrodyn::types {

namespace {

// Beyond any 64 K memory, small enough that products and sizes cannot overflow.
constexpr int64_t kCountCap = int64_t{1} << 40;

}  // namespace

Error CheckValueOfKind(VariableType kind, const VariableValue& value) {
  bool fits;
  switch (kind) {
    case VariableType::String:
      fits = std::holds_alternative<StringPtr3b>(value);
      break;
    case VariableType::Integer:
      fits = std::holds_alternative<Integer2b>(value);
      break;
    case VariableType::Float:
      fits = std::holds_alternative<Float5b>(value);
      break;
    case VariableType::Expression:
      fits = std::holds_alternative<FuncPtr5b>(value);
      break;
    default:
      return Error("UNKNOWN TYPE");
  }
  if (!fits) return Error("TYPE MISMATCH " + TypeName(value));
  return {};
}

Error WriteValueOfKind(memory::MemoryMap& mm, int slot, int64_t addr, VariableType kind, const VariableValue& value) {
  if (Error err = CheckValueOfKind(kind, value)) return err;
  const int a = static_cast<int>(addr);
  std::visit(
      [&](const auto& v) {
        if constexpr (requires { v.WriteMemory(mm, slot, a); }) v.WriteMemory(mm, slot, a);
      },
      value);
  return {};
}

void MSBINArrayRecord::ReadMemory(memory::MemoryMap& mm, int slot, int addr) {
  Rec.Name = {PeekByte(mm, slot, addr), PeekByte(mm, slot, addr + 1)};
  OffsetNext = static_cast<uint16_t>(PeekByte(mm, slot, addr + 2) | PeekByte(mm, slot, addr + 3) << 8);
  DimCount = PeekByte(mm, slot, addr + 4);
  DimData.assign(DimCount, 0);
  for (int i = 0; i < DimCount; i++) {
    DimData[i] = PeekByte(mm, slot, addr + 5 + 2 * i) << 8 | PeekByte(mm, slot, addr + 6 + 2 * i);
  }
  DataStart = addr + HeaderSize(DimCount);
}

void MSBINArrayRecord::WriteMemory(memory::MemoryMap& mm, int slot, int addr) const {
  PokeWord(mm, slot, addr, Rec.Name[0]);
  PokeWord(mm, slot, addr + 1, Rec.Name[1]);
  PokeWord(mm, slot, addr + 2, OffsetNext & 0xFF);
  PokeWord(mm, slot, addr + 3, OffsetNext >> 8);
  PokeWord(mm, slot, addr + 4, DimCount & 0xFF);
  for (int i = 0; i < static_cast<int>(DimData.size()); i++) {
    PokeWord(mm, slot, addr + 5 + 2 * i, (DimData[i] >> 8) & 0xFF);
    PokeWord(mm, slot, addr + 6 + 2 * i, DimData[i] & 0xFF);
  }
}

namespace {
int ItemSizeOf(VariableType kind);
}  // namespace

int MSBINArrayRecord::ItemSize() const { return ItemSizeOf(GetType()); }

int64_t MSBINArrayRecord::DataCount() const {
  int64_t count = 1;
  for (int64_t bound : DimData) {
    if (bound < 0) return 0;
    // Compared before the extent is formed: a bound of INT64_MAX has none.
    if (bound >= kCountCap / count) return kCountCap;
    count *= bound + 1;
  }
  return count;
}

int64_t MSBINArrayRecord::Size() const {
  return DataCount() * ItemSize() + HeaderSize(static_cast<int>(DimData.size()));
}

namespace {

int ItemSizeOf(VariableType kind) {
  switch (kind) {
    case VariableType::String:
      return 3;
    case VariableType::Integer:
      return 2;
    default:
      return 5;
  }
}

// Row-major, last index fastest. Every bound may pass while their product does not fit: each step is checked,
// and so is the address, which its users keep in an int. The element lies within the array's own bytes as its size
// field gives them, to end: bounds that claim more (a header made wrong, or changed by POKE) reach no further.
template <class Bound>
Result<int64_t> FlatAddress(std::span<const int64_t> indices, size_t dims, Bound bound, int64_t dataStart,
                            int itemSize, int64_t end) {
  if (indices.size() != dims) return kBadSubscript;
  int64_t flat = 0;
  for (std::size_t i = 0; i < indices.size(); i++) {
    const int64_t upper = bound(i);
    if (indices[i] < 0 || indices[i] > upper) return kBadSubscript;
    int64_t extent = 0;
    if (__builtin_add_overflow(upper, int64_t{1}, &extent) || __builtin_mul_overflow(flat, extent, &flat) ||
        __builtin_add_overflow(flat, indices[i], &flat))
      return kBadSubscript;
  }
  int64_t at = 0;
  if (__builtin_mul_overflow(flat, int64_t{itemSize}, &at) || __builtin_add_overflow(at, dataStart, &at) ||
      at < INT32_MIN || at > INT32_MAX || at + itemSize > end)
    return kBadSubscript;
  return at;
}

}  // namespace

Result<int64_t> MSBINArrayRecord::getFlatIndex(const std::vector<int64_t>& indices) const {
  // A start no header in memory can have leaves the end open: the address's own range check refuses it.
  int64_t end = 0;
  if (__builtin_sub_overflow(DataStart, int64_t{HeaderSize(DimCount)}, &end) ||
      __builtin_add_overflow(end, int64_t{OffsetNext}, &end))
    end = INT64_MAX;
  return FlatAddress(indices, DimData.size(), [this](size_t i) { return DimData[i]; }, DataStart, ItemSize(), end);
}

Result<int64_t> MSBINArrayRecord::ElementAddress(memory::MemoryMap& mm, int slot, int addr,
                                                 std::span<const int64_t> indices, VariableType& kind) {
  // A header of one page of plain memory is read from its words; bounds only as far as there are indices.
  const int wanted = 5 + 2 * static_cast<int>(std::min<size_t>(indices.size(), 255));
  const memory::WordCell* w = PlainWords(mm, slot, addr, wanted);
  auto byte = [&](int i) {
    return w ? static_cast<uint8_t>(memory::Load(w[i])) : PeekByte(mm, slot, addr + i);
  };
  kind = KindOfKey(byte(0), byte(1));
  const int dims = byte(4);
  auto bound = [&](size_t i) {
    const int at = 5 + 2 * static_cast<int>(i);
    return int64_t{byte(at)} << 8 | byte(at + 1);
  };
  const int64_t size = int64_t{byte(2)} | int64_t{byte(3)} << 8;
  return FlatAddress(indices, static_cast<size_t>(dims), bound, addr + HeaderSize(dims), ItemSizeOf(kind),
                     addr + size);
}

Result<VariableValue> MSBINArrayRecord::GetRecordAtIndex(memory::MemoryMap& mm, int slot,
                                                         const std::vector<int64_t>& indices) const {
  const Result<int64_t> at = getFlatIndex(indices);
  if (!at) return at.Err();
  const int a = static_cast<int>(*at);
  switch (GetType()) {
    case VariableType::String: {
      StringPtr3b s;
      s.ReadMemory(mm, slot, a);
      return VariableValue(s);
    }
    case VariableType::Integer: {
      Integer2b i;
      i.ReadMemory(mm, slot, a);
      return VariableValue(i);
    }
    case VariableType::Float: {
      Float5b f;
      f.ReadMemory(mm, slot, a);
      return VariableValue(f);
    }
    default:
      return VariableValue();
  }
}

Error MSBINArrayRecord::SetRecordAtIndex(memory::MemoryMap& mm, int slot, const std::vector<int64_t>& indices,
                                         const VariableValue& value) const {
  const Result<int64_t> at = getFlatIndex(indices);
  if (!at) return at.Err();
  if (GetType() == VariableType::Expression) return {};
  return WriteValueOfKind(mm, slot, *at, GetType(), value);
}

}  // namespace kestrodyn::types
