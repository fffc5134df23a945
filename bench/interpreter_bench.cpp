// Unpaced statements per second of the interpreter's run loop: a one-statement loop through the test dialect,
// whose statements do nothing, so the figure is the loop's own cost per statement.

#include <benchmark/benchmark.h>

#include "base/clock.h"
#include "core/interpreter/interpreter.h"
#include "hardware/test_host.h"
#include "interpreter/test_dialect.h"

namespace kestrodyn::interpreter {
namespace {

void BM_StatementLoop(benchmark::State& state) {
  hardware::testing::TestRoms roms;
  auto mm = memory::NewMemoryMap();
  auto dialect = std::make_shared<testing::TestDialect>();
  dialect->cost = 0;
  auto made = NewInterpreter("main", dialect, nullptr, *mm, 0, "apple2.yaml");
  if (!made) {
    state.SkipWithError(made.Err().Text().c_str());
    return;
  }
  auto& i = **made;
  i.Parse("10 GOTO 10");
  i.Run(false);
  int64_t statements = 0;
  for (auto _ : state) {
    for (int n = 0; n < 10000; n++) i.RunStatement();
    statements += 10000;
  }
  if (!i.IsRunning()) state.SkipWithError("the loop stopped");
  state.counters["statements_per_s"] =
      benchmark::Counter(static_cast<double>(statements), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StatementLoop);

}  // namespace
}  // namespace kestrodyn::interpreter
