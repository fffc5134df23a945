// Speaker-loop rewriting at RUN: CheckOptimize over a 1,000-line program, half or all of whose lines click the
// speaker in a loop or a sum, the rest ordinary statements (the cost RUN adds before the first statement).
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "core/dialect/appleinteger/dialect_appleinteger.h"
#include "core/types/algorithm.h"

namespace {

using kestrodyn::appleinteger::DialectAppleInteger;

// The argument is 1 when every line is a speaker line, 0 for half of them.
void BM_IntegerCheckOptimize1000Lines(benchmark::State& state) {
  auto d = kestrodyn::appleinteger::NewDialectAppleInteger();
  const bool allSpeaker = state.range(0) == 1;
  std::vector<std::pair<int64_t, std::string>> lines;
  for (int64_t n = 1; n <= 1000; ++n) {
    std::string text;
    switch (allSpeaker ? n % 2 : n % 4) {
      case 0: text = "X = 1 : FOR I = 1 TO " + std::to_string(n) + " : S = PEEK( -16336 ) : NEXT I : PRINT X"; break;
      case 1: text = "IF K > 0 THEN S = PEEK( -16336 ) - PEEK( -16336 )"; break;
      default: text = "PRINT \"LINE \"; " + std::to_string(n) + " : A = A + B * 2 : GOTO 10"; break;
    }
    lines.emplace_back(n * 10, std::move(text));
  }
  int64_t replaced = 0;
  for (auto _ : state) {
    kestrodyn::types::Algorithm replacements;
    for (const auto& [lno, text] : lines) d->CheckOptimize(lno, text, replacements);
    replaced = replacements.Size();
    benchmark::DoNotOptimize(replaced);
  }
  if (replaced != (allSpeaker ? 1000 : 500)) state.SkipWithError("not every speaker line was rewritten");
  state.counters["lines_per_s"] = benchmark::Counter(1000.0 * static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate);
}
BENCHMARK(BM_IntegerCheckOptimize1000Lines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
