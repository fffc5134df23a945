// Variable records as a program's memory holds them, which the program may
// have poked to anything: Applesoft numbers, integers, string and function
// pointers, simple and array records with subscripts, and Integer BASIC
// records, read from memory filled with the input's bytes.
//
// Input: one byte of record choices, three subscripts of two bytes each,
// then the memory bytes from $0800.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/memory/memory_map.h"
#include "core/types/float5b.h"
#include "core/types/func_ptr5b.h"
#include "core/types/integer2b.h"
#include "core/types/msbin_array_record.h"
#include "core/types/msbin_record.h"
#include "core/types/string_ptr3b.h"
#include "core/types/vrim_var_record.h"
#include "fuzz_input.h"

using namespace kestrodyn;

namespace {

constexpr int kSlot = 1;
constexpr int kAt = 0x0800;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::unique_ptr<memory::MemoryMap> mm = memory::NewMemoryMap();
  fuzz::FuzzInput in(data, size);
  const uint8_t choice = in.Byte();
  std::vector<int64_t> indices;
  for (int i = 0; i < 3; i++) indices.push_back(in.Signed(2));
  indices.resize(choice % 4);
  const std::span<const uint8_t> bytes = in.Take(0x8000);
  // Memory past the input reads as zero: what the last input left is cleared.
  static size_t used = 0;
  for (size_t a = 0; a < std::max(used, bytes.size()); a++)
    mm->WriteInterpreterMemory(kSlot, kAt + static_cast<int>(a), a < bytes.size() ? bytes[a] : 0);
  used = bytes.size();

  types::Float5b f;
  f.ReadMemory(*mm, kSlot, kAt);
  const double v = f.GetValue();
  if (f.exp != 0) {
    Result<types::Float5b> back = types::NewFloat5b(v);
    KD_FUZZ_CHECK(back.Ok() && back->GetValue() == v);
  }
  (void)f.String();
  (void)f.Int();
  types::Float5b g;
  g.ReadMemory(*mm, kSlot, kAt + 5);
  (void)f.Add(g);
  (void)f.Mul(g);
  (void)f.Div(g);
  (void)f.Pow(g);
  (void)f.Sqrt();
  (void)f.Round();
  f.ReadMemoryFACFormat(*mm, kSlot, kAt);
  (void)f.String();

  types::Integer2b i;
  i.ReadMemory(*mm, kSlot, kAt);
  (void)i.String();
  types::StringPtr3b s;
  s.ReadMemory(*mm, kSlot, kAt);
  (void)s.FetchString(*mm, kSlot);
  types::FuncPtr5b fn;
  fn.ReadMemory(*mm, kSlot, kAt);
  (void)fn.String();

  types::MSBINRecord rec;
  rec.ReadMemory(*mm, kSlot, kAt);
  (void)rec.GetName();
  (void)rec.String();

  types::MSBINArrayRecord array;
  array.ReadMemory(*mm, kSlot, kAt);
  (void)array.GetName();
  (void)array.DataCount();
  (void)array.Size();
  if (choice & 0x80) indices.resize(array.DimData.size(), 0);
  Result<int64_t> flat = array.getFlatIndex(indices);
  if (flat.Ok()) KD_FUZZ_CHECK(*flat >= array.DataStart && *flat < array.DataStart + array.Size());
  (void)array.GetRecordAtIndex(*mm, kSlot, indices);

  types::VRIMVarRecord vrim;
  vrim.ReadMemory(*mm, kSlot, kAt);
  (void)vrim.GetName();
  (void)vrim.GetSize();
  (void)vrim.GetIntValueIndexed(indices.empty() ? 0 : indices[0]);
  (void)vrim.GetStringValue();
  return 0;
}
