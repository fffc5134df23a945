// Turning a 140 KB image into the nibble stream the Disk II reads: done once
// for every disk inserted.
#include <benchmark/benchmark.h>

#include <random>

#include "disk/dsk_wrapper.h"

using namespace kestrodyn::disk;

namespace {

void BM_Nibblize(benchmark::State& state) {
  DSKWrapper dsk;
  dsk.Data.resize(143360);
  std::mt19937 rng(1);
  for (auto& b : dsk.Data) b = static_cast<uint8_t>(rng());
  for (auto _ : state) {
    std::vector<uint8_t> nib = dsk.Nibblize();
    benchmark::DoNotOptimize(nib.data());
  }
}
// The time column is the time per image.
BENCHMARK(BM_Nibblize)->Unit(benchmark::kMicrosecond);

}  // namespace
