// Fuzz entry for the Applesoft thaw: any words in the pointer and run-state cells, the program image and the
// records under the ROM give back a program, variables and stacks without a fault or a read outside, and freeze
// again. Each input is a list of writes: a region byte, an index within it and a value, one or eight bytes wide.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "base/clock.h"
#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/call_stack.h"
#include "core/interpreter/interpreter.h"
#include "core/memory/memory_map.h"
#include "core/types/loop_stack.h"
#include "core/types/var_manager.h"
#include "fuzz_input.h"
#include "hardware/test_host.h"

using namespace kestrodyn;

namespace {

class StillClock final : public Clock {
 public:
  int64_t NowNanos() override { return now; }
  void Sleep(std::chrono::nanoseconds d) override { now += d.count(); }
  int64_t now = 1'700'000'000'000'000'000;
};

struct Region {
  int start, size;
};
// Zero-page cells, the program area, the loop variable and the two stack records.
constexpr std::array<Region, 4> kRegions = {{{0x67, 0x7D}, {0x0801, 0x200}, {0xFD00, 5}, {0xFE00, 0x200}}};

struct Slot {
  Slot() : mm(memory::NewMemoryMap()) {
    apple2helpers::SetClock(clock);
    auto made = interpreter::NewInterpreter("main", dialect, nullptr, *mm, 0, "apple2.yaml", &clock);
    if (made) ent = *made;
  }
  StillClock clock;
  hardware::testing::TestRoms roms;
  std::unique_ptr<memory::MemoryMap> mm;
  std::shared_ptr<applesoft::DialectApplesoft> dialect = applesoft::NewDialectApplesoft();
  std::shared_ptr<interpreter::Interpreter> ent;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Slot slot;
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
