// The nine-digit rounding of every BASIC arithmetic result: found numerically against the text round trip it
// replaces (format nine digits, read them back), and a check of the two over millions of values of the kinds
// that stress it (the unit test runs a few hundred thousand).
#include <benchmark/benchmark.h>

#include <bit>
#include <string>
#include <vector>

#include "utils/nine_digits_cases.h"
#include "utils/number.h"

namespace kestrodyn::utils {
namespace {

// Results as programs make them: sums, products and quotients of counters and nine-digit values.
std::vector<double> Results(size_t n) {
  std::vector<double> out(n);
  for (size_t i = 0; i < n; i++) out[i] = RoundNineDigits(static_cast<double>(i) / 7.0) * 3.0 + 1.0 / (i + 1);
  return out;
}

void BM_RoundNineDigits(benchmark::State& state) {
  const auto values = Results(4096);
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(RoundNineDigits(values[i++ & 4095]));
}
BENCHMARK(BM_RoundNineDigits);

void BM_NineDigitTextRoundTrip(benchmark::State& state) {
  const auto values = Results(4096);
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(StrToFloat64(FloatToStrApple(values[i++ & 4095])));
}
BENCHMARK(BM_NineDigitTextRoundTrip);

// Five million values checked against printf's digits, read back and as the number form; an error names the
// first that differs.
void BM_RoundNineDigitsAgreement(benchmark::State& state) {
  for (auto _ : state) {
    testing::NineDigitDraws draws(20240607);
    for (int n = 0; n < 5000000; n++) {
      const double x = draws.Next();
      if (std::bit_cast<uint64_t>(RoundNineDigits(x)) != std::bit_cast<uint64_t>(testing::PrintfNineDigits(x)) ||
          FloatToStrApple(x) != testing::PrintfNineText(x)) {
        state.SkipWithError(("differs at " + FloatToStr(x)).c_str());
        return;
      }
    }
  }
  state.counters["values"] = 5000000;
}
BENCHMARK(BM_RoundNineDigitsAgreement)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace kestrodyn::utils
