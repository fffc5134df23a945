// Fuzz entry for the Applesoft thaw: any words in the pointer and run-state cells, the program image and the
// records under the ROM give back a program, variables and stacks without a fault or a read outside, and freeze
// again. Each input is a list of writes: a region byte, an index within it and a value, one or eight bytes wide.
#include <array>
#include <cstdint>
#include <string>

#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/interfaces/call_stack.h"
#include "core/types/loop_stack.h"
#include "core/types/var_manager.h"
#include "fuzz_input.h"
#include "fuzz_slot.h"

using namespace kestrodyn;

namespace {

struct Region {
  int start, size;
};
// Zero-page cells, the program area, the loop variable and the two stack records.
constexpr std::array<Region, 4> kRegions = {{{0x67, 0x7D}, {0x0801, 0x200}, {0xFD00, 5}, {0xFE00, 0x200}}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::FuzzSlot<applesoft::DialectApplesoft> slot(applesoft::NewDialectApplesoft());
  if (!slot.ent) return 0;
  for (const Region& r : kRegions)
    for (int i = 0; i < r.size; ++i) slot.mm->WriteInterpreterMemorySilent(0, r.start + i, 0);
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
  return 0;
}
