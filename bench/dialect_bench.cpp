// Tokens per second of a full 255-character line and evaluations per second
// of a small expression over three variables, through the generic dialect.
#include <benchmark/benchmark.h>

#include <string>

#include "dialect_test_util.h"

namespace {

using kestrodyn::dialect::Dialect;

void BM_Tokenize255(benchmark::State& state) {
  Dialect d;
  kestrodyn::dialect::testing::AddBasicCommands(d);
  std::string line = "PRINT A$;B*2+C/3-\"HELLO WORLD\":GOTO 100:X=(Y+Z)*1.5E3<>W";
  while (line.size() < 255) line += ":PRINT Q" + std::to_string(line.size() % 10) + "=Q+1";
  // The loop adds 13 characters at a time to the 56-character start, so it stops at 264; the cut
  // to exactly 255 leaves the last statement broken off as ":PRI".
  line.resize(255);
  // Converted once, ahead of the loop, so that the timing covers Tokenize alone.
  const auto runes = kestrodyn::runestring::Cast(line);
  int64_t tokens = 0;
  for (auto _ : state) {
    auto tl = d.Tokenize(runes);
    tokens += tl->Size();
    benchmark::DoNotOptimize(tl);
  }
  // kIsRate divides the sum over all iterations by the elapsed time.
  state.counters["tokens/s"] = benchmark::Counter(static_cast<double>(tokens), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Tokenize255);

void BM_EvaluateExpression(benchmark::State& state) {
  Dialect d;
  kestrodyn::dialect::testing::VarInterp ent(d);
  (void)ent.Handle("a").SetContentScalar("4");
  (void)ent.Handle("b").SetContentScalar("9");
  (void)ent.Handle("c").SetContentScalar("1.5");
  // Tokenized once and reused, so each turn times evaluation only; by ordinary precedence
  // 4*2+9/3-1.5 is 9.5.
  const auto tl = d.Tokenize(kestrodyn::runestring::Cast("A*2+B/3-C"));
  for (auto _ : state) {
    auto r = d.ParseTokensForResult(ent, *tl);
    benchmark::DoNotOptimize(r);
  }
  // One evaluation per iteration, so the iteration count serves as the total.
  state.counters["evals/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EvaluateExpression);

}  // namespace
