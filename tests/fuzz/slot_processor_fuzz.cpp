// Fuzz entry for the processor of a real slot: any bytes in its main memory, run on a fresh processor from any
// registers in the executor's slices for a bounded time, end without a fault, and the slot writes no word of another slot. Each
// input is the registers (PC two bytes, A, X, Y, P, S), the address the bytes go to (two bytes), then the bytes;
// the rest of the 48K is zero. What the monitor would open on is only a stop here: it would wait for keys.
#include <cstdint>
#include <vector>

#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/hardware/apple2helpers/cpu.h"
#include "core/memory/memory_map.h"
#include "fuzz_input.h"
#include "fuzz_slot.h"
#include "mos6502/op6502.h"

using namespace kestrodyn;

namespace {

constexpr int kSlices = 64;
constexpr int64_t kCycles = 300'000;
constexpr int64_t kMainWords = 0xC000;

struct ProcessorHarness {
  ProcessorHarness() : slot(applesoft::NewDialectApplesoft()) {
    apple2helpers::SetMonitorHook([](interfaces::Interpretable&, apple2helpers::MonitorEntry) {});
    for (int s = 1; s < memory::kSlots; s++)
      slot.mm->SetCallback([this](int, int64_t, uint64_t) { ++strayWrites; }, s);
  }
  fuzz::FuzzSlot<applesoft::DialectApplesoft> slot;
  int strayWrites = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ProcessorHarness h;
  if (!h.slot.ent) return 0;
  interpreter::Interpreter& ent = *h.slot.ent;
  fuzz::FuzzInput in(data, size);
  const int64_t pc = static_cast<int64_t>(in.Unsigned(2));
  const int64_t a = in.Byte(), x = in.Byte(), y = in.Byte(), p = in.Byte(), sp = 0x100 | in.Byte();
  const int64_t at = static_cast<int64_t>(in.Unsigned(2)) % kMainWords;
  std::vector<uint64_t> ram(kMainWords, 0);
  const auto bytes = in.Rest();
  for (size_t i = 0; i < bytes.size() && at + static_cast<int64_t>(i) < kMainWords; ++i)
    ram[static_cast<size_t>(at) + i] = bytes[i];
  h.slot.mm->BlockWrite(memory::MemoryMap::MEMBASE(0), ram);

  // A fresh processor each time: a speed an earlier input set makes slices of a quarter million cycles.
  apple2helpers::TrashCPU(ent);
  ent.Start6502(pc, x, y, a, p, sp);
  const int64_t until = apple2helpers::GetCPU(ent).GlobalCycles + kCycles;
  for (int n = 0; n < kSlices && ent.Is6502Executing() && apple2helpers::GetCPU(ent).GlobalCycles < until; ++n) {
    const int64_t r = ent.DoCycles6502();
    h.slot.clock.now += 1'000'000;
    if (r != mos6502::FE_OK && r != mos6502::FE_SLEEP) ent.Halt6502(r);
  }
  if (ent.Is6502Executing()) ent.Halt6502(mos6502::FE_HALTED);
  KD_FUZZ_CHECK(h.strayWrites == 0);
  return 0;
}
