// The processor of a slot running code that writes memory, with and without a session recording: the cost
// of handing every write to the recorder. The rate is of wall time, so a writer held up by a poller that
// falls behind counts. The public functional test is the processor benchmark's own program; the two loops
// bracket it, one storing as densely as a 6502 loop can.

#include <benchmark/benchmark.h>

#include <chrono>
#include <span>
#include <vector>

#include "core/hardware/apple2helpers/cpu.h"
#include "core/interpreter/interpreter.h"
#include "core/interpreter/recorder.h"
#include "core/memory/test_support.h"
#include "core/settings/settings.h"
#include "hardware/test_host.h"
#include "interpreter/test_dialect.h"
#include "mos6502/core6502.h"
#include "mos6502/test_machine.h"

namespace kestrodyn::interpreter {
namespace {

// LDY #16; outer: LDX #0; loop: TXA; STA $2000,X; INX; BNE loop; DEY; BNE outer; NOP (a store every 12 cycles)
constexpr uint8_t kStoreLoop[] = {0xA0, 0x10, 0xA2, 0x00, 0x8A, 0x9D, 0x00, 0x20,
                                  0xE8, 0xD0, 0xF9, 0x88, 0xD0, 0xF4, 0xEA};
// LDX #0; loop: LDY #16; wait: DEY; BNE wait; STX $2000; INX; BNE loop; NOP (a store every 95 cycles or so)
constexpr uint8_t kWaitLoop[] = {0xA2, 0x00, 0xA0, 0x10, 0x88, 0xD0, 0xFD, 0x8E, 0x00, 0x20, 0xE8, 0xD0, 0xF5, 0xEA};

constexpr int64_t kFunctionalEntry = 0x400;
constexpr int64_t kFunctionalSuccess = 0x3469;

// Recording modes. kWriterOnly empties the queue between runs, outside the timing.
enum Mode : int64_t { kPlain = 0, kRecorded = 1, kWriterOnly = 2 };

// Slot 0 with a program in its memory, run through the slot executor's path at a warp that pacing never
// holds back, each run ending on an exec breakpoint.
struct Bench {
  Bench(benchmark::State& state, Mode mode) : state_(state), mode_(mode), mm(memory::NewMemoryMap()) {
    auto made = NewInterpreter("main", std::make_shared<testing::TestDialect>(), nullptr, *mm, 0, "apple2.yaml");
    if (!made) {
      state.SkipWithError("no slot");
      return;
    }
    ent = *made;
    settings::PBState[0].store(true);
    cpu = &apple2helpers::GetCPU(*ent);
    cpu->SetWarp(100000.0);
    cpu->CheckWarp();
  }
  ~Bench() {
    if (r) r->Stop();
    state_.counters["emulated_MHz"] = benchmark::Counter(static_cast<double>(cycles) / 1e6, benchmark::Counter::kIsRate);
    settings::PBState[0].store(false);
  }

  void Load(int at, std::span<const uint8_t> code) {
    for (size_t i = 0; i < code.size(); i++) mm->WriteInterpreterMemorySilent(0, at + static_cast<int>(i), code[i]);
  }

  bool StartRecording() {
    if (mode_ == kPlain) return true;
    auto nr = NewRecorder(*ent, "", {});
    if (!nr.Ok()) {
      state_.SkipWithError("no recorder");
      return false;
    }
    r = *nr;
    r->Start(mode_ == kRecorded);
    return true;
  }

  // One run from entry to the breakpoint; false when it stopped anywhere else.
  bool Run(int64_t entry, std::chrono::nanoseconds& spent) {
    cpu->PC = entry;
    cpu->Halted = false;
    cpu->ResetSliced();
    const int64_t before = cpu->GlobalCycles;
    const auto start = std::chrono::steady_clock::now();
    mos6502::FEResponse why;
    do why = cpu->ExecuteSliced();
    while (why == mos6502::FE_OK || why == mos6502::FE_SLEEP);
    spent += std::chrono::steady_clock::now() - start;
    cycles += cpu->GlobalCycles - before;
    if (mode_ == kWriterOnly) r->Drain();
    if (why == mos6502::FE_BREAKPOINT) return true;
    state_.SkipWithError("the program did not run to its end");
    return false;
  }

  benchmark::State& state_;
  Mode mode_;
  hardware::testing::TestRoms roms;
  std::unique_ptr<memory::MemoryMap> mm;
  std::shared_ptr<Interpreter> ent;
  mos6502::Core6502* cpu = nullptr;
  std::shared_ptr<Recorder> r;
  int64_t cycles = 0;
};

void BM_ProcessorWritingMemory(benchmark::State& state) {
  const bool busy = state.range(1) != 0;
  const std::span<const uint8_t> loop = busy ? std::span<const uint8_t>(kStoreLoop) : std::span<const uint8_t>(kWaitLoop);
  Bench b(state, static_cast<Mode>(state.range(0)));
  if (!b.ent) return;
  b.Load(0x300, loop);
  b.cpu->ExecBreakpoint.Set(0x300 + static_cast<int64_t>(loop.size()) - 1, true);
  if (!b.StartRecording()) return;
  for (auto _ : state) {
    // Timed by hand, a run of the loop at a time: pausing the benchmark's own timer reads the thread's
    // processor time, which costs more than a short run. The writer-only mode empties the queue between
    // runs, each few enough stores for the record ring to hold.
    std::chrono::nanoseconds spent{0};
    for (int run = 0; run < 10; run++)
      if (!b.Run(0x300, spent)) return;
    state.SetIterationTime(std::chrono::duration<double>(spent).count());
  }
}
// Arguments: the recording mode, the store loop or the waiting loop.
BENCHMARK(BM_ProcessorWritingMemory)
    ->ArgsProduct({{kPlain, kRecorded, kWriterOnly}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->UseManualTime();

// The functional test in a slot whose 64 K is all RAM, as the processor benchmark runs it, with and without
// a recording.
void BM_FunctionalTestRecorded(benchmark::State& state) {
  const auto image = mos6502::LoadTestImage("6502_functional_test.bin");
  if (image.size() != 0x10000) return state.SkipWithError("6502_functional_test.bin not found in the test data");
  Bench b(state, static_cast<Mode>(state.range(0)));
  if (!b.ent) return;
  const auto ram = memory::testing::MapFlatRAM(*b.mm, 0);
  b.cpu->ExecBreakpoint.Set(kFunctionalSuccess, true);
  b.Load(0, image);
  if (!b.StartRecording()) return;
  for (auto _ : state) {
    // The test changes its own data: each run starts from the image.
    b.Load(0, image);
    b.cpu->SP = 0x1FF;
    std::chrono::nanoseconds spent{0};
    if (!b.Run(kFunctionalEntry, spent)) return;
    state.SetIterationTime(std::chrono::duration<double>(spent).count());
  }
}
BENCHMARK(BM_FunctionalTestRecorded)->Arg(kPlain)->Arg(kRecorded)->Unit(benchmark::kMillisecond)->MinTime(2)->UseManualTime();

}  // namespace
}  // namespace kestrodyn::interpreter
