// Values that stress the nine-digit rounding, and the text path it must agree with: the digits printf's "%.8e"
// makes (the formatter the number form was first built on) read back with from_chars. Shared by the unit test
// and the benchmark that runs millions of them.
#pragma once

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace kestrodyn::utils::testing {

// The value printf's nine digits read back as.
inline double PrintfNineDigits(double v) {
  char buf[64];
  const int n = std::snprintf(buf, sizeof buf, "%.8e", v);
  double out = 0;
  std::from_chars(buf, buf + n, out);
  return out;
}

// The number form as printf's digits make it, the way the form was first written: the digits without the point,
// trailing zeros dropped, placed plainly from .01 to 999999999 and with an exponent of two or more digits else.
inline std::string PrintfNineText(double v) {
  if (v == 0) return "0";
  char sci[64];
  const int n = std::snprintf(sci, sizeof sci, "%.8e", std::fabs(v));
  const std::string s(sci, static_cast<size_t>(n));
  const size_t e = s.find('e');
  const int exponent = std::atoi(s.c_str() + e + 1);
  std::string digits;
  for (const char c : s.substr(0, e))
    if (c != '.') digits += c;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out = v < 0 ? "-" : "";
  if (exponent >= 9 || exponent < -2) {
    char ex[16];
    std::snprintf(ex, sizeof ex, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return out + digits.substr(0, 1) + (digits.size() > 1 ? "." + digits.substr(1) : "") + ex;
  }
  if (exponent < 0) return out + "." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  const auto whole = static_cast<size_t>(exponent) + 1;
  if (digits.size() <= whole) return out + digits + std::string(whole - digits.size(), '0');
  return out + digits.substr(0, whole) + "." + digits.substr(whole);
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
