// Applesoft hi-res drawing unpaced: a stored program that fills the hi-res page with 192 lines (HPLOT 0,Y TO 279,Y in
// a FOR loop) run through the interpreter's statement loop on a slot with its page in emulated memory (target: the
// whole run under 50 ms). A statement's wait only moves the interpreter's wake-up time, so nothing sleeps.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/interpreter/interpreter.h"
#include "hardware/test_host.h"

namespace kestrodyn::applesoft {
namespace {

void BM_HplotFullScreen(benchmark::State& state) {
  hardware::testing::TestRoms roms;
  std::unique_ptr<memory::MemoryMap> mm = memory::NewMemoryMap();
  auto made = interpreter::NewInterpreter("main", NewDialectApplesoft(), nullptr, *mm, 0, "apple2.yaml");
  if (!made) {
    state.SkipWithError(made.Err().Text().c_str());
    return;
  }
  auto& ent = **made;
  ent.Zero(true);
  for (const std::string line : {"10 HGR : HCOLOR=3", "20 FOR Y=0 TO 191 : HPLOT 0,Y TO 279,Y : NEXT"}) ent.Parse(line);
  int64_t statements = 0;
  for (auto _ : state) {
    ent.Run(false);
    for (int n = 0; n < 100000 && ent.IsRunning(); n++) {
      ent.SetWaitUntil({});
      ent.RunStatement();
      statements++;
    }
  }
  // The last line of the page is white to its end.
  if (ent.IsRunning() || ent.GetMemory(0x2000 + 0x3D0 + 0x1C00 + 39) != 0x7F)
    state.SkipWithError("the program did not draw the page");
  state.counters["statements_per_s"] = benchmark::Counter(static_cast<double>(statements), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HplotFullScreen)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrodyn::applesoft
