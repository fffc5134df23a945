// Fuzz entry for the Integer BASIC thaw: any words in the zero-page pointers and run-state cells, the program area
// under $9600 and the records under the ROM give back a program, variables and stacks without a fault or a write
// outside the slot's 64 K, and freeze again. Each input is a list of writes: a region byte, an index within it and
// a value, one or eight bytes wide.
#include <array>
#include <cstdint>
#include <cstdlib>

#include "core/dialect/appleinteger/dialect_appleinteger.h"
#include "core/types/var_manager.h"
#include "fuzz_input.h"
#include "fuzz_slot.h"

using namespace kestrodyn;

namespace {

struct Region {
  int start, size;
};
// Zero-page cells, the variable area's start, the top of the program area, the loop variable and the two records.
constexpr std::array<Region, 5> kRegions = {
    {{0x40, 0xC0}, {0x0800, 0x100}, {0x9500, 0x100}, {0xFD00, 5}, {0xFE00, 0x200}}};
constexpr int kBeyond = 0x10000;
constexpr uint64_t kMark = 0x5A5A;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::FuzzSlot<appleinteger::DialectAppleInteger> slot(appleinteger::NewDialectAppleInteger());
  if (!slot.ent) return 0;
  for (const Region& r : kRegions)
    for (int i = 0; i < r.size; ++i) slot.mm->WriteInterpreterMemorySilent(0, r.start + i, 0);
  for (int i = 0; i < 0x200; ++i) slot.mm->WriteInterpreterMemorySilent(0, kBeyond + i, kMark);
  fuzz::FuzzInput in(data, size);
  while (in.Remaining() >= 4) {
    const Region& r = kRegions[in.Byte() % kRegions.size()];
    const int index = static_cast<int>(in.Unsigned(2) % static_cast<uint64_t>(r.size));
    const uint64_t value = in.Unsigned((in.Byte() & 1) ? 8 : 1);
    slot.mm->WriteInterpreterMemorySilent(0, r.start + index, value);
  }
  slot.dialect->PostThaw(*slot.ent);
  if (auto vm = slot.ent->GetLocal()) {
    for (const auto& name : vm->GetVarNames()) (void)vm->Get(name);
    for (const auto& name : vm->GetVarNamesIndexed()) (void)vm->Dimensions(name);
  }
  (void)slot.ent->GetCode().String();
  slot.dialect->PreFreeze(*slot.ent);
  for (int i = 0; i < 0x200; ++i)
    if (slot.mm->ReadInterpreterMemorySilent(0, kBeyond + i) != kMark) std::abort();
  return 0;
}
