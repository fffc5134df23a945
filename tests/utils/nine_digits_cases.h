// Values that stress the nine-digit rounding, and the text path it must agree with: the digits printf's "%.8e"
// makes (the formatter the number form was first built on) read back with from_chars. Shared by the unit test
// and the benchmark that runs millions of them.
#pragma once

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>

namespace kestrodyn::utils::testing {

// The value printf's nine digits read back as.
inline double PrintfNineDigits(double v) {
  char buf[64];
  const int n = std::snprintf(buf, sizeof buf, "%.8e", v);
  double out = 0;
  std::from_chars(buf, buf + n, out);
  return out;
}

// Draws of several kinds: any double pattern in the five-byte range, five-byte records, decimal ties at the
// ninth digit and their neighbours, and sums, products and quotients of nine-digit values.
class NineDigitDraws {
 public:
  explicit NineDigitDraws(uint64_t seed) : rng_(seed) {}

  double Next() {
    switch (n_++ % 5) {
      case 0: {  // a random bit pattern from 2^-130 to 2^128
        const uint64_t exp = 1023 - 130 + rng_() % 258;
        return std::bit_cast<double>((rng_() & 0x800FFFFFFFFFFFFFull) | exp << 52);
      }
      case 1: {  // a five-byte record: 32 mantissa bits
        const uint64_t exp = 1023 - 129 + rng_() % 256;
        return std::bit_cast<double>((rng_() & 0x800FFFFFFFE00000ull) | exp << 52);
      }
      case 2: {  // a tie of the ninth digit, or one step to either side of it
        const double digits = 100000000 + static_cast<double>(rng_() % 900000000) + 0.5;
        const int k = static_cast<int>(rng_() % 77) - 46;
        double tie = 0;
        char buf[40];
        const int n = std::snprintf(buf, sizeof buf, "%.1fe%d", digits, k);
        std::from_chars(buf, buf + n, tie);
        const int side = static_cast<int>(rng_() % 3) - 1;
        return side == 0 ? tie : std::nextafter(tie, side * INFINITY);
      }
      case 3: {  // a small integer plus or minus a few steps
        const double base = std::ldexp(1.0, static_cast<int>(rng_() % 40)) + static_cast<double>(rng_() % 1000);
        return std::nextafter(base, (rng_() & 1) ? INFINITY : -INFINITY);
      }
      default: {  // an operation on two nine-digit values
        const double a = PrintfNineDigits(Scaled()), b = PrintfNineDigits(Scaled());
        switch (rng_() % 4) {
          case 0: return a + b;
          case 1: return a - b;
          case 2: return a * b;
          default: return a / b;
        }
      }
    }
  }

 private:
  double Scaled() {
    const double v = static_cast<double>(rng_() % 2000000) / 7.0 - 100000;
    return std::ldexp(v, static_cast<int>(rng_() % 60) - 30);
  }

  std::mt19937_64 rng_;
  uint64_t n_ = 0;
};

}  // namespace kestrodyn::utils::testing
