// The processor of a slot running a loop that writes memory, with and without a session recording: the cost
// of handing every write to the recorder. The rate is of wall time, so a writer held up by a poller that
// falls behind counts.

#include <benchmark/benchmark.h>

#include <chrono>
#include <span>

#include "core/hardware/apple2helpers/cpu.h"
#include "core/interpreter/interpreter.h"
#include "core/interpreter/recorder.h"
#include "core/settings/settings.h"
#include "hardware/test_host.h"
#include "interpreter/test_dialect.h"
#include "mos6502/core6502.h"

namespace kestrodyn::interpreter {
namespace {

// LDY #16; outer: LDX #0; loop: TXA; STA $2000,X; INX; BNE loop; DEY; BNE outer; NOP (a store every 12 cycles)
constexpr uint8_t kStoreLoop[] = {0xA0, 0x10, 0xA2, 0x00, 0x8A, 0x9D, 0x00, 0x20,
                                  0xE8, 0xD0, 0xF9, 0x88, 0xD0, 0xF4, 0xEA};
// LDX #0; loop: LDY #16; wait: DEY; BNE wait; STX $2000; INX; BNE loop; NOP (a store every 95 cycles or so)
constexpr uint8_t kWaitLoop[] = {0xA2, 0x00, 0xA0, 0x10, 0x88, 0xD0, 0xFD, 0x8E, 0x00, 0x20, 0xE8, 0xD0, 0xF5, 0xEA};

void BM_ProcessorWritingMemory(benchmark::State& state) {
  // 0: no recording; 1: recording with its poller task; 2: the writing task's share alone (the queue is
  // emptied outside the timing).
  const int64_t mode = state.range(0);
  const bool recording = mode != 0;
  const bool busy = state.range(1) != 0;
  const std::span<const uint8_t> loop = busy ? std::span<const uint8_t>(kStoreLoop) : std::span<const uint8_t>(kWaitLoop);
  hardware::testing::TestRoms roms;
  auto mm = memory::NewMemoryMap();
  auto made = NewInterpreter("main", std::make_shared<testing::TestDialect>(), nullptr, *mm, 0, "apple2.yaml");
  if (!made) return state.SkipWithError("no slot");
  auto ent = *made;
  for (size_t i = 0; i < loop.size(); i++) mm->WriteInterpreterMemorySilent(0, 0x300 + static_cast<int>(i), loop[i]);
  settings::PBState[0].store(true);
  auto& cpu = apple2helpers::GetCPU(*ent);
  // The slot executor's path, at a warp that pacing never holds back; each run ends on the loop's last NOP.
  cpu.ExecBreakpoint.Set(0x300 + static_cast<int64_t>(loop.size()) - 1, true);
  cpu.SetWarp(100000.0);
  cpu.CheckWarp();
  std::shared_ptr<Recorder> r;
  if (recording) {
    auto nr = NewRecorder(*ent, "", {});
    if (!nr.Ok()) return state.SkipWithError("no recorder");
    r = *nr;
    r->Start(mode == 1);
  }
  int64_t cycles = 0;
  for (auto _ : state) {
    // Timed by hand, a run of the loop at a time: pausing the benchmark's own timer reads the thread's
    // processor time, which costs more than a short run. Mode 2 empties the queue between runs, each few
    // enough stores for the record ring to hold.
    std::chrono::nanoseconds spent{0};
    for (int run = 0; run < 10; run++) {
      cpu.PC = 0x300;
      cpu.Halted = false;
      cpu.ResetSliced();
      const int64_t before = cpu.GlobalCycles;
      const auto start = std::chrono::steady_clock::now();
      mos6502::FEResponse why;
      do why = cpu.ExecuteSliced();
      while (why == mos6502::FE_OK || why == mos6502::FE_SLEEP);
      spent += std::chrono::steady_clock::now() - start;
      if (why != mos6502::FE_BREAKPOINT) return state.SkipWithError("the loop did not run to its end");
      cycles += cpu.GlobalCycles - before;
      if (mode == 2) r->Drain();
    }
    state.SetIterationTime(std::chrono::duration<double>(spent).count());
  }
  if (r) r->Stop();
  state.counters["emulated_MHz"] = benchmark::Counter(static_cast<double>(cycles) / 1e6, benchmark::Counter::kIsRate);
  settings::PBState[0].store(false);
}
// Arguments: the recording mode, the store loop or the waiting loop.
BENCHMARK(BM_ProcessorWritingMemory)
    ->ArgsProduct({{0, 1, 2}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->UseManualTime();

}  // namespace
}  // namespace kestrodyn::interpreter
