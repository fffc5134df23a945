// Logo's reader and evaluator: a line of 255 characters read into tokens, and the two small expressions that
// procedure bodies evaluate most, ":x + 1" and "( :a + 2 ) * 3", from tokens read once.

#include <benchmark/benchmark.h>

#include <string>

#include "base/clock.h"
#include "core/dialect/logo/dialect_logo.h"
#include "core/interpreter/interpreter.h"
#include "hardware/test_host.h"

namespace kestrodyn::logo {
namespace {

// Every reading is a second later: no wait is ever pending.
class LogoLeapingClock final : public Clock {
 public:
  int64_t NowNanos() override { return now += 1'000'000'000; }
  void Sleep(std::chrono::nanoseconds d) override { now += d.count(); }
  int64_t now = 1'700'000'000'000'000'000;
};

void BM_LogoTokenize255(benchmark::State& state) {
  auto logo = NewDialectLogo();
  std::string line = "fd 10 rt 90 print [a list [nested 1 2.5e+3]] make \"x :y * -2 + sum 1 2 ";
  while (line.size() < 255) line += "repeat 4 [fd :size rt 90] ";
  line.resize(255);
  const auto runes = runestring::Cast(line);
  for (auto _ : state) benchmark::DoNotOptimize(logo->Tokenize(runes));
  state.counters["chars"] = static_cast<double>(line.size());
}
BENCHMARK(BM_LogoTokenize255);

void BM_LogoParseTokensForResult(benchmark::State& state, const char* expression) {
  hardware::testing::TestRoms roms;
  LogoLeapingClock clock;
  auto mm = memory::NewMemoryMap();
  auto logo = NewDialectLogo();
  auto made = interpreter::NewInterpreter("main", logo, nullptr, *mm, 0, "apple2.yaml", &clock);
  if (!made) {
    state.SkipWithError(made.Err().Text().c_str());
    return;
  }
  auto& i = **made;
  i.SetData(":x", types::NewNumberToken(types::TokenType::NUMBER, "41", 41));
  i.SetData(":a", types::NewNumberToken(types::TokenType::NUMBER, "1", 1));
  auto tokens = logo->Tokenize(runestring::Cast(expression));
  int64_t n = 0;
  for (auto _ : state) {
    auto [v, err] = logo->ParseTokensForResult(i, *tokens);
    if (err) {
      state.SkipWithError(err.Text().c_str());
      return;
    }
    benchmark::DoNotOptimize(v);
    n++;
  }
  state.counters["evaluations_per_s"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_LogoParseTokensForResult, x_plus_1, ":x + 1");
BENCHMARK_CAPTURE(BM_LogoParseTokensForResult, bracketed, "( :a + 2 ) * 3");

}  // namespace
}  // namespace kestrodyn::logo
