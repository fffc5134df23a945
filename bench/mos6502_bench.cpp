// Emulated speed of the processor on the public functional test, in a slot's
// real memory through its bank-switching unit, and the pacing at 1x.

#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <thread>
#include <vector>

#include "core/settings/settings.h"
#include "mos6502/test_machine.h"
#include "mos6502/tick_task.h"

namespace kestrodyn::mos6502 {
namespace {

constexpr int64_t kSuccess = 0x3469;

std::vector<uint8_t> LoadFunctionalTest() { return LoadTestImage("6502_functional_test.bin"); }

bool HaveImage(benchmark::State& state, const std::vector<uint8_t>& image) {
  if (image.size() == 0x10000) return true;
  state.SkipWithError("6502_functional_test.bin not found in the test data");
  return false;
}

// As a slot's real interpreter and speaker are: nothing to do between
// instructions without attention, and a receiver that takes its cycles late.
void QuietMachine(TestMachine& m) {
  m.quiet = true;
  m.tally->horizon = int64_t{1} << 40;
}

// The slot executor's path: slices until the test's success loop, with a warp
// so high that pacing never holds the run back.
void BM_FunctionalTestSliced(benchmark::State& state, bool cmos) {
  const auto image = LoadFunctionalTest();
  if (!HaveImage(state, image)) return;
  settings::PBState[0].store(true);
  TestMachine m;
  QuietMachine(m);
  auto cpu = cmos ? NewCore65C02(&m, 0, 0, 0, 0, 0, 0x1FF) : NewCore6502(&m, 0, 0, 0, 0, 0, 0x1FF);
  cpu->ExecBreakpoint.Set(kSuccess, true);
  cpu->SetWarp(100000.0);
  int64_t cycles = 0;
  for (auto _ : state) {
    StartImage(*cpu, m, image);
    cpu->ResetSliced();
    const int64_t before = cpu->GlobalCycles;
    FEResponse r;
    do r = cpu->ExecuteSliced();
    while (r == FE_OK || r == FE_SLEEP);
    if (cpu->PC != kSuccess) state.SkipWithError("the functional test failed");
    cycles += cpu->GlobalCycles - before;
  }
  state.counters["emulated_MHz"] = benchmark::Counter(static_cast<double>(cycles) / 1e6, benchmark::Counter::kIsRate);
  settings::PBState[0].store(false);
}
BENCHMARK_CAPTURE(BM_FunctionalTestSliced, nmos, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FunctionalTestSliced, cmos, true)->Unit(benchmark::kMillisecond);

// The bare instruction step, without the slice's per-instruction checks.
void BM_FunctionalTestFetchExecute(benchmark::State& state) {
  const auto image = LoadFunctionalTest();
  if (!HaveImage(state, image)) return;
  settings::PBState[0].store(true);
  TestMachine m;
  auto cpu = NewCore65C02(&m, 0, 0, 0, 0, 0, 0x1FF);
  int64_t cycles = 0;
  for (auto _ : state) {
    StartImage(*cpu, m, image);
    const int64_t before = cpu->GlobalCycles;
    while (cpu->PC != kSuccess) cpu->FetchExecute();
    cycles += cpu->GlobalCycles - before;
  }
  state.counters["emulated_MHz"] = benchmark::Counter(static_cast<double>(cycles) / 1e6, benchmark::Counter::kIsRate);
  settings::PBState[0].store(false);
}
BENCHMARK(BM_FunctionalTestFetchExecute)->Unit(benchmark::kMillisecond);

double ThreadSeconds() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Ten seconds at 1x, run as the slot executor runs it: a slice, and 1 ms of
// sleep whenever the slice reports that the processor is ahead.
void BM_PacedOneX(benchmark::State& state) {
  const auto image = LoadFunctionalTest();
  if (!HaveImage(state, image)) return;
  settings::PBState[0].store(true);
  StartTickTask();
  TestMachine m;
  QuietMachine(m);
  auto cpu = NewCore65C02(&m, 0, 0, 0, 0, 0, 0x1FF);
  for (auto _ : state) {
    StartImage(*cpu, m, image);
    cpu->SetWarp(1.0);
    cpu->CheckWarp();
    cpu->ResetSliced();
    const int64_t startCycles = cpu->GlobalCycles;
    const int64_t startTicks = count.load();
    const double cpuStart = ThreadSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - wallStart < std::chrono::seconds(10)) {
      if (cpu->ExecuteSliced() == FE_SLEEP) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const double cps = static_cast<double>(cpu->GlobalCycles - startCycles) / wall;
    state.counters["cycles_per_second"] = cps;
    state.counters["error_percent"] = (cps / 1020484.0 - 1.0) * 100.0;
    state.counters["host_cpu_percent"] = (ThreadSeconds() - cpuStart) / wall * 100.0;
    state.counters["ticks_per_second"] = static_cast<double>(count.load() - startTicks) / wall;
  }
  settings::PBState[0].store(false);
}
BENCHMARK(BM_PacedOneX)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace kestrodyn::mos6502
