// The processor of a slot running a loop that writes memory, with and without a session recording: the cost
// of handing every write to the recorder.

#include <benchmark/benchmark.h>

#include "core/hardware/apple2helpers/cpu.h"
#include "core/interpreter/interpreter.h"
#include "core/interpreter/recorder.h"
#include "core/settings/settings.h"
#include "hardware/test_host.h"
#include "interpreter/test_dialect.h"
#include "mos6502/core6502.h"

namespace kestrodyn::interpreter {
namespace {

// LDX #0; loop: TXA; STA $2000,X; INX; JMP loop
constexpr uint8_t kLoop[] = {0xA2, 0x00, 0x8A, 0x9D, 0x00, 0x20, 0xE8, 0x4C, 0x02, 0x03};

void BM_ProcessorWritingMemory(benchmark::State& state) {
  const bool recording = state.range(0) != 0;
  hardware::testing::TestRoms roms;
  auto mm = memory::NewMemoryMap();
  auto made = NewInterpreter("main", std::make_shared<testing::TestDialect>(), nullptr, *mm, 0, "apple2.yaml");
  if (!made) return state.SkipWithError("no slot");
  auto ent = *made;
  for (size_t i = 0; i < sizeof kLoop; i++) mm->WriteInterpreterMemorySilent(0, 0x300 + static_cast<int>(i), kLoop[i]);
  settings::PBState[0].store(true);
  auto& cpu = apple2helpers::GetCPU(*ent);
  cpu.PC = 0x300;
  cpu.Halted = false;
  std::shared_ptr<Recorder> r;
  if (recording) {
    auto nr = NewRecorder(*ent, "", {});
    if (!nr.Ok()) return state.SkipWithError("no recorder");
    r = *nr;
    r->Start();
  }
  int64_t cycles = 0;
  for (auto _ : state) {
    const int64_t before = cpu.GlobalCycles;
    for (int i = 0; i < 100'000; i++) cpu.FetchExecute();
    cycles += cpu.GlobalCycles - before;
  }
  if (r) r->Stop();
  state.counters["emulated_MHz"] = benchmark::Counter(static_cast<double>(cycles) / 1e6, benchmark::Counter::kIsRate);
  settings::PBState[0].store(false);
}
BENCHMARK(BM_ProcessorWritingMemory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace
}  // namespace kestrodyn::interpreter
