// The timed loop of the statement-rate benchmarks: a step run a thousand times an iteration, and the rate
// reported as statements_per_s.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

namespace kestrodyn::bench {

// step() runs one statement and returns false, having told the benchmark why, to stop; before() runs untimed
// ahead of every thousand. The count of statements run is reported as a rate.
template <class Step, class Before>
void RunThousands(benchmark::State& state, Step&& step, Before&& before) {
  int64_t statements = 0;
  for (auto _ : state) {
    state.PauseTiming();
    before();
    state.ResumeTiming();
    for (int n = 0; n < 1000; n++) {
      if (!step()) return;
    }
    statements += 1000;
  }
  state.counters["statements_per_s"] = benchmark::Counter(static_cast<double>(statements), benchmark::Counter::kIsRate);
}

template <class Step>
void RunThousands(benchmark::State& state, Step&& step) {
  int64_t statements = 0;
  for (auto _ : state) {
    for (int n = 0; n < 1000; n++) {
      if (!step()) return;
    }
    statements += 1000;
  }
  state.counters["statements_per_s"] = benchmark::Counter(static_cast<double>(statements), benchmark::Counter::kIsRate);
}

}  // namespace kestrodyn::bench
