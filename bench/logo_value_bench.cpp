// Logo's printing and value reporters on the statement path: "print sum :x 1" run as a typed line, a PRINT of
// three segments, and list reporters evaluated on a list of 100 words.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "core/dialect/logo/dialect_logo.h"
#include "core/dialect/logo/values.h"
#include "core/interpreter/interpreter.h"
#include "core/types/algorithm.h"
#include "core/types/entity_state.h"
#include "hardware/test_host.h"

namespace kestrodyn::logo {
namespace {

// Every reading is a second later: no wait is ever pending.
class ValueBenchClock final : public Clock {
 public:
  int64_t NowNanos() override { return now += 1'000'000'000; }
  void Sleep(std::chrono::nanoseconds d) override { now += d.count(); }
  int64_t now = 1'700'000'000'000'000'000;
};

struct ValueBenchSlot {
  hardware::testing::TestRoms roms;
  ValueBenchClock clock;
  std::unique_ptr<memory::MemoryMap> mm = memory::NewMemoryMap();
  std::shared_ptr<DialectLogo> logo = NewDialectLogo();
  std::shared_ptr<interpreter::Interpreter> ent;

  explicit ValueBenchSlot(benchmark::State& state) {
    auto made = interpreter::NewInterpreter("main", logo, nullptr, *mm, 0, "apple2.yaml", &clock);
    if (!made) {
      state.SkipWithError(made.Err().Text().c_str());
      return;
    }
    ent = *made;
    ent->SetData(":x", types::NewNumberToken(types::TokenType::NUMBER, "41", 41));
    std::vector<types::TokenPtr> words;
    for (int i = 0; i < 100; i++) words.push_back(types::NewToken(types::TokenType::STRING, "w" + std::to_string(i)));
    ent->SetData(":l", NewList(std::move(words)));
  }
};

// A typed line through the executor, unpaced (speed 256), its text going to the screen.
void BM_LogoPrintLine(benchmark::State& state, const char* line) {
  ValueBenchSlot slot(state);
  if (!slot.ent) return;
  auto& i = *slot.ent;
  i.SetState(types::EntityState::RUNNING_INTERACTIVE);
  auto tokens = slot.logo->Tokenize(runestring::Cast(line));
  auto scope = std::make_shared<types::Algorithm>();
  auto pc = std::make_shared<types::CodeRef>();
  int64_t n = 0;
  for (auto _ : state) {
    if (Error err = slot.logo->ExecuteDirectCommand(*tokens, i, scope, pc)) {
      state.SkipWithError(err.Text().c_str());
      return;
    }
    n++;
  }
  state.counters["statements_per_s"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_LogoPrintLine, print_sum, "print sum :x 1");
BENCHMARK_CAPTURE(BM_LogoPrintLine, print_segments, "print :x; \"ab, 2 / 3");

// A reporter expression evaluated on its own.
void BM_LogoValueReporter(benchmark::State& state, const char* expression) {
  ValueBenchSlot slot(state);
  if (!slot.ent) return;
  auto tokens = slot.logo->Tokenize(runestring::Cast(expression));
  int64_t n = 0;
  for (auto _ : state) {
    auto [v, err] = slot.logo->ParseTokensForResult(*slot.ent, *tokens);
    if (err) {
      state.SkipWithError(err.Text().c_str());
      return;
    }
    benchmark::DoNotOptimize(v);
    n++;
  }
  state.counters["evaluations_per_s"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_LogoValueReporter, first_bf_100, "first bf :l");
BENCHMARK_CAPTURE(BM_LogoValueReporter, item_50_of_100, "item 50 :l");
BENCHMARK_CAPTURE(BM_LogoValueReporter, count_word, "count \"héllo");
BENCHMARK_CAPTURE(BM_LogoValueReporter, sum, "sum :x 1");

}  // namespace
}  // namespace kestrodyn::logo
