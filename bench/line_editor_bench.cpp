// The cost of one idle line-editor call (no key waiting), which an idle slot's executor makes every 5 ms; the
// share of one core is that cost times 200 calls a second.

#include <benchmark/benchmark.h>

#include "base/clock.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interpreter/interpreter.h"
#include "hardware/test_host.h"
#include "interpreter/test_dialect.h"

namespace kestrodyn::interpreter {
namespace {

class ScreenDialect final : public testing::TestDialect {
 public:
  int64_t GetColumns(interfaces::Interpretable& e) override { return apple2helpers::GetColumns(e); }
  int64_t GetRows(interfaces::Interpretable& e) override { return apple2helpers::GetRows(e); }
};

void BM_IdleLineEditor(benchmark::State& state) {
  hardware::testing::TestRoms roms;
  auto mm = memory::NewMemoryMap();
  auto made = NewInterpreter("main", std::make_shared<ScreenDialect>(), nullptr, *mm, 0, "apple2.yaml");
  if (!made) {
    state.SkipWithError(made.Err().Text().c_str());
    return;
  }
  auto& i = **made;
  i.SetNeedsPrompt(false);
  for (auto _ : state) i.Interactive();
  // Seconds per call x 200 calls a second x 100: the idle editor's percent of one core.
  state.counters["core_pct"] =
      benchmark::Counter(1.0 / 20000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_IdleLineEditor);

}  // namespace
}  // namespace kestrodyn::interpreter
