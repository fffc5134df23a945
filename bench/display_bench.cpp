// The display descriptors' hot paths: scrolling a text screen and the
// turtle, which replays its whole track on every move.

#include <benchmark/benchmark.h>

#include <memory>

#include "core/memory/mapped_region.h"
#include "core/memory/memory_map.h"
#include "core/types/text_buffer.h"
#include "core/types/turtle.h"
#include "core/types/vector_buffer.h"

namespace kestrodyn::types {
namespace {

memory::MemoryMap& Map() {
  static const std::unique_ptr<memory::MemoryMap> mm = memory::NewMemoryMap();
  return *mm;
}

// One scroll of the whole 80 x 48 screen by one row, every cell changing.
void BM_FullScreenScroll(benchmark::State& state) {
  auto region = memory::NewMappedRegion(&Map(), 0, 0x30000, TextBuffer::kWords, "TEXT");
  auto tb = NewTextBufferMapped(true, 0x30000, 0, *region, nullptr);
  for (int y = 0; y < TextBuffer::kRows; y++)
    tb->Fill(false, 0, y, TextBuffer::kColumns - 1, y, 'A' + y % 26, AttrNormal, 15, 0, 0);
  int row = 0;
  for (auto _ : state) {
    tb->ScrollByWindow(1);
    // Refill the freed bottom row so the next scroll moves letters again.
    tb->Fill(false, 0, TextBuffer::kRows - 1, TextBuffer::kColumns - 1, TextBuffer::kRows - 1, 'A' + row++ % 26,
             AttrNormal, 15, 0, 0);
  }
  state.counters["cells"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * TextBuffer::kColumns * TextBuffer::kRows, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FullScreenScroll);

// state.range(0) moves on a new vector layer, each a turn and a step
// forward followed by a render, as the Logo commands do.
void BM_TurtleMoves(benchmark::State& state) {
  const int moves = static_cast<int>(state.range(0));
  auto region = memory::NewMappedRegion(&Map(), 0, 0x40000, 0x10000, "Vector Graphics buffer");
  for (auto _ : state) {
    auto vb = NewVectorBufferMapped(0x40000, 0x10000, *region);
    Turtle& t = *vb->Turtle;
    for (int i = 0; i < moves; i++) {
      t.Right(7);
      t.Forward(3);
      benchmark::DoNotOptimize(t.Render());
    }
  }
  state.counters["per_move"] = benchmark::Counter(static_cast<double>(state.iterations()) * moves,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TurtleMoves)->Arg(100)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrodyn::types
