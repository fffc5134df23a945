// What an idle slot's executor costs: the process's CPU time while slot 0 waits at the prompt, against real time.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <thread>

#include "core/memory/memory_map.h"
#include "core/producer.h"
#include "core/settings/settings.h"

namespace {

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void BM_IdleExecutor(benchmark::State& state) {
  kestrodyn::settings::Offline.store(true);
  auto mm = kestrodyn::memory::NewMemoryMap();
  auto producer = kestrodyn::core::NewProducer(mm.get(), kestrodyn::core::kBootText);
  // Let the boot settle at the prompt before measuring.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  for (auto _ : state) {
    const double cpu0 = CpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.counters["core_percent"] = 100.0 * (CpuSeconds() - cpu0) / wall;
  }
}
BENCHMARK(BM_IdleExecutor)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
