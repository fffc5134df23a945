// Logo's reader, evaluator and executor: a line of 255 characters read into tokens, the two small expressions that
// procedure bodies evaluate most, ":x + 1" and "( :a + 2 ) * 3", two-statement lines run, from tokens read once, and
// the speaker-loop optimiser on a line of 10,000 characters.

#include <benchmark/benchmark.h>

#include <string>

#include "base/clock.h"
#include "core/dialect/command.h"
#include "core/dialect/logo/dialect_logo.h"
#include "core/interpreter/interpreter.h"
#include "core/types/algorithm.h"
#include "core/types/entity_state.h"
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

class LogoNop final : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>&, interfaces::Interpretable&,
                                    const types::TokenList&, std::shared_ptr<types::Algorithm>,
                                    types::CodeRef) override {
    return {0, {}};
  }
  std::string Syntax() override { return "NOP"; }
};

// Two statements a line, cut at their command words and run by the executor, on a clock past every wait.
void BM_LogoTwoStatementLines(benchmark::State& state) {
  hardware::testing::TestRoms roms;
  LogoLeapingClock clock;
  auto mm = memory::NewMemoryMap();
  auto logo = NewDialectLogo();
  logo->AddCommand("nop", std::make_shared<LogoNop>());
  auto made = interpreter::NewInterpreter("main", logo, nullptr, *mm, 0, "apple2.yaml", &clock);
  if (!made) {
    state.SkipWithError(made.Err().Text().c_str());
    return;
  }
  auto& i = **made;
  i.SetState(types::EntityState::RUNNING_INTERACTIVE);
  auto tokens = logo->Tokenize(runestring::Cast("nop 1 nop 2"));
  auto scope = std::make_shared<types::Algorithm>();
  auto pc = std::make_shared<types::CodeRef>();
  int64_t statements = 0;
  for (auto _ : state) {
    if (Error err = logo->ExecuteDirectCommand(*tokens, i, scope, pc)) {
      state.SkipWithError(err.Text().c_str());
      return;
    }
    statements += 2;
  }
  state.counters["statements_per_s"] = benchmark::Counter(static_cast<double>(statements), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LogoTwoStatementLines);

// 10,000 characters of statements that nearly click, with or without a click loop at the end: the near miss costs
// the scan alone, the match also the reading of every statement kept around the tone.
void BM_LogoCheckOptimize10000(benchmark::State& state, bool loopAtEnd) {
  auto logo = NewDialectLogo();
  const std::string loop = "for i = 1 to 10 : x = PEEK( - 16336 ) : next";
  std::string line;
  const std::string last = loopAtEnd ? loop : "fd 1";
  while (line.size() + last.size() + 60 < 10000) line += "for j = 1 to 9 : y = PEEK( - 16336 ) + 1 : fd 1 : ";
  // One statement of digits makes the length exact.
  line += "fd " + std::string(10000 - line.size() - last.size() - 6, '1') + " : " + last;
  for (auto _ : state) {
    types::Algorithm table;
    logo->CheckOptimize(10, line, table);
    if (table.ContainsKey(10) != loopAtEnd) {
      state.SkipWithError("the line was not optimised as it should be");
      return;
    }
    benchmark::DoNotOptimize(table);
  }
  state.counters["chars"] = static_cast<double>(line.size());
}
BENCHMARK_CAPTURE(BM_LogoCheckOptimize10000, near_miss, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LogoCheckOptimize10000, loop_at_end, true)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kestrodyn::logo
