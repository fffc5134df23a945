// The bitmap screens' hot paths: filling a hi-res page and decoding every scan line of it into colours, per frame.

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "core/hires/dhgr_screen.h"
#include "core/hires/hgr_screen.h"
#include "core/memory/memory_map.h"

namespace kestrodyn::hires {
namespace {

memory::MemoryMap& Map() {
  static const std::unique_ptr<memory::MemoryMap> mm = memory::NewMemoryMap();
  return *mm;
}

memory::MemoryControlBlock Page(int64_t words) {
  memory::MemoryControlBlock b(&Map());
  b.Add(Map().BlockRead(0x40000, words), 0x40000);
  return b;
}

void BM_HGRFill(benchmark::State& state) {
  auto s = NewHGRScreen(Page(8192));
  int c = 0;
  for (auto _ : state) s->Fill(c++ & 7);
  state.SetLabel("ns per frame = time");
}
BENCHMARK(BM_HGRFill);

// All 192 lines read from the block and decoded, as the renderer does per frame.
void BM_HGRScanLineDecode(benchmark::State& state) {
  auto s = NewHGRScreen(Page(8192));
  for (int y = 0; y < 192; y++)
    for (int x = 0; x < 280; x++) s->Plot(x, y, (x / 3 + y) & 7);
  std::array<uint64_t, 40> line;
  std::array<int, 280> out;
  for (auto _ : state) {
    for (int y = 0; y < 192; y++) {
      const int start = s->XYToOffset(0, y);
      for (int i = 0; i < 40; i++) line[i] = s->Data.Read(start + i);
      HGRScreen::DecodeScanLine(line, out);
      benchmark::DoNotOptimize(out);
    }
  }
  state.SetLabel("ns per frame = time");
}
BENCHMARK(BM_HGRScanLineDecode);

void BM_DHGRScanLineDecode(benchmark::State& state) {
  auto s = NewDHGRScreen(Page(16384));
  for (int y = 0; y < 192; y++)
    for (int x = 0; x < 560; x += 4) s->Plot(x, y, (x / 4 + y) & 15);
  std::array<int, 560> out;
  for (auto _ : state) {
    for (int y = 0; y < 192; y++) {
      const auto line = s->InterleavedLine(y);
      DHGRScreen::DecodeScanLine(line, out);
      benchmark::DoNotOptimize(out);
    }
  }
  state.SetLabel("ns per frame = time");
}
BENCHMARK(BM_DHGRScanLineDecode);

}  // namespace
}  // namespace kestrodyn::hires
