// Numbers to and from text: C-style and hexadecimal integers, doubles in their shortest form, and BASIC's
// nine-digit number form, rounded without making the text.
#include "utils/number.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

#include "utils/text.h"

namespace kestrodyn::utils {

namespace {

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

// Digits of the given base, saturating at limit; none when a character is not
// a digit of the base or there are no digits.
std::optional<uint64_t> ReadDigits(std::string_view digits, int base, uint64_t limit) {
  if (digits.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : digits) {
    const int d = DigitValue(c);
    if (d >= base) return std::nullopt;
    value = value > (limit - d) / base ? limit : value * base + d;
  }
  return value;
}

bool IsHexDigit(char c) { return DigitValue(c) < 16; }
bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// The whole text as a double, as a decimal number, or inf/nan; none when it
// does not read or lies outside the double range.
std::optional<double> ReadDouble(std::string_view text) {
  if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Text of a value that has no digits to work on.
std::string NonFinite(double value) {
  if (std::isnan(value)) return "NaN";
  return value > 0 ? "+Inf" : "-Inf";
}

// Buffers large enough for any double in fixed notation.
constexpr int kFixedBuffer = 400;

}  // namespace

int32_t StrToInt(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  } else if (text.size() >= 2 && text[0] == '0') {
    base = 8;
    text.remove_prefix(1);
  }
  const uint64_t limit = negative ? uint64_t{1} << 31 : (uint64_t{1} << 31) - 1;
  const std::optional<uint64_t> value = ReadDigits(text, base, limit);
  if (!value) return 0;
  return negative ? static_cast<int32_t>(-static_cast<int64_t>(*value)) : static_cast<int32_t>(*value);
}

Result<int64_t> SuperStrToInt(std::string_view text) {
  std::string_view digits = text;
  if (digits.starts_with("0x")) {
    digits.remove_prefix(2);
  } else if (digits.starts_with("$")) {
    digits.remove_prefix(1);
  } else {
    digits = {};
  }
  if (!digits.empty() && std::all_of(digits.begin(), digits.end(), IsHexDigit)) {
    return static_cast<int64_t>(*ReadDigits(digits, 16, std::numeric_limits<int64_t>::max()));
  }
  if (!text.empty() && std::all_of(text.begin(), text.end(), IsDecimalDigit)) return int64_t{StrToInt(text)};
  return Error("NaN: " + std::string(text));
}

std::string IntToStr(int64_t value) { return std::to_string(value); }

std::string FloatToStr(double value) {
  if (!std::isfinite(value)) return NonFinite(value);
  char buf[kFixedBuffer];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  return std::string(buf, res.ptr);
}

std::string FormatFloat(std::string_view, double value) { return FloatToStr(value); }

double StrToFloat64(std::string_view text) { return ReadDouble(NumberPart(FlattenASCII(text))).value_or(0); }

float StrToFloat(std::string_view text) { return static_cast<float>(StrToFloat64(text)); }

std::string StrToFloatStr(std::string_view text) { return FloatToStr(StrToFloat64(text)); }

std::string StrToFloatStrApple(std::string_view text) { return FloatToStrApple(ReadDouble(text).value_or(0)); }

namespace {

// Nine significant digits of a finite, non-zero value, rounded once to the nearest (a tie to even, as the exact
// binary value decides): "d.dddddddde[+-]xx".
std::string_view NineDigits(double value, char (&buf)[32]) {
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 8);
  return {buf, static_cast<size_t>(res.ptr - buf)};
}

constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// floor(n * log10(2)) for |n| below 1700, with a shift that floors for negative n too.
int FloorLog10Pow2(int n) { return (n * 78913) >> 18; }

unsigned __int128 Pow10Int(int k) {
  unsigned __int128 p = 1;
  for (int i = 0; i < k; i++) p *= 10;
  return p;
}

// The nine significant digits of a magnitude, rounded half to even on its exact binary value as a formatter
// rounds: value ~ digits * 10^k, 10^8 <= digits <= 10^9 (10^9 when the rounding carries).
struct NineDigitsOf {
  uint64_t digits;
  int k;
  // The double the digits' text reads back as: one correctly rounded operation on two exact doubles.
  double Value() const {
    const auto d = static_cast<double>(digits);
    return k >= 0 ? d * kPow10[k] : d / kPow10[-k];
  }
};

// With exact integer arithmetic, for magnitudes from 1e-14 up to 1e31.
std::optional<NineDigitsOf> NineExact(double magnitude) {
  int e2 = 0;
  const double f = std::frexp(magnitude, &e2);
  const auto m = static_cast<uint64_t>(std::ldexp(f, 53));
  const int q = e2 - 53;
  // floor(log10(2^(e2-1))): the decimal exponent of the leading digit or one below it.
  int k = FloorLog10Pow2(e2 - 1) - 8;
  for (int attempt = 0; attempt < 2; attempt++) {
    if (k < -22 || k > 22) return std::nullopt;
    unsigned __int128 whole = 0;
    int cmp = 0;  // the dropped part against one half
    if (k >= 0) {
      unsigned __int128 num = m, den = Pow10Int(k);
      if (q >= 0) {
        num <<= q;
      } else {
        den <<= -q;
      }
      whole = num / den;
      const unsigned __int128 rem2 = (num % den) * 2;
      cmp = rem2 < den ? -1 : rem2 > den ? 1 : 0;
    } else {
      const unsigned __int128 p = static_cast<unsigned __int128>(m) * Pow10Int(-k);
      if (q >= 0 || -q >= 127) return std::nullopt;
      whole = p >> -q;
      const unsigned __int128 rem = p & ((static_cast<unsigned __int128>(1) << -q) - 1);
      const unsigned __int128 half = static_cast<unsigned __int128>(1) << (-q - 1);
      cmp = rem < half ? -1 : rem > half ? 1 : 0;
    }
    if (whole >= 1000000000) {
      k++;
      continue;
    }
    uint64_t n = static_cast<uint64_t>(whole);
    if (cmp > 0 || (cmp == 0 && (n & 1))) n++;
    return NineDigitsOf{.digits = n, .k = k};
  }
  return std::nullopt;
}

// From one scaling in double precision, where the scaled value lies clearly inside the nine-digit range and
// clearly away from a half: its error is below 1.2e-7 of a unit in the ninth digit.
[[gnu::always_inline]] inline std::optional<NineDigitsOf> NineFast(double magnitude) {
  if (!(magnitude >= 1e-14 && magnitude < 1e22)) return std::nullopt;
  const int e2 = static_cast<int>(std::bit_cast<uint64_t>(magnitude) >> 52) - 1022;
  int k = FloorLog10Pow2(e2 - 1) - 8;
  // Near 1e-14 the scale wants a power of ten beyond the table: the exact way takes it.
  if (k < -22 || k > 21) return std::nullopt;
  auto scaled = [magnitude](int p) { return p >= 0 ? magnitude / kPow10[p] : magnitude * kPow10[-p]; };
  double s = scaled(k);
  if (s >= 999999999.0) s = scaled(++k);
  if (!(s >= 100000000.5 && s < 999999998.5)) return std::nullopt;
  const auto whole = static_cast<uint64_t>(s);
  const double part = s - static_cast<double>(whole);
  if (std::fabs(part - 0.5) < 1e-6) return std::nullopt;
  return NineDigitsOf{.digits = part > 0.5 ? whole + 1 : whole, .k = k};
}

std::optional<NineDigitsOf> Nine(double magnitude) {
  if (std::optional<NineDigitsOf> r = NineFast(magnitude)) return r;
  return NineExact(magnitude);
}

// A whole number of at most nine digits is its own nine-digit form.
bool SmallWhole(double magnitude) {
  return magnitude < 999999999.5 && static_cast<double>(static_cast<int64_t>(magnitude)) == magnitude;
}

// The whole way, for zero, non-finite values and the rest.
double RoundNineDigitsSlow(double value) {
  if (value == 0) return 0.0;
  if (!std::isfinite(value)) return value;
  const double magnitude = std::fabs(value);
  if (SmallWhole(magnitude)) return value;
  if (const std::optional<NineDigitsOf> r = Nine(magnitude)) return value < 0 ? -r->Value() : r->Value();
  char buf[32];
  const std::string_view text = NineDigits(value, buf);
  double out = 0;
  std::from_chars(text.data(), text.data() + text.size(), out);
  return out;
}

}  // namespace

double RoundNineDigitsOf(double value) {
  // Every variable read and arithmetic result that is no small whole number comes here; a small whole number
  // gives itself this way too.
  const double magnitude = std::fabs(value);
  if (const std::optional<NineDigitsOf> r = NineFast(magnitude)) [[likely]]
    return value < 0 ? -r->Value() : r->Value();
  return RoundNineDigitsSlow(value);
}

size_t FloatToCharsApple(double value, char* out) {
  char* p = out;
  auto put = [&p](std::string_view s) {
    for (char c : s) *p++ = c;
  };
  if (value == 0) {
    *p++ = '0';
    return 1;
  }
  if (!std::isfinite(value)) {
    put(NonFinite(value));
    return static_cast<size_t>(p - out);
  }
  const double magnitude = std::fabs(value);
  if (value < 0) *p++ = '-';
  if (SmallWhole(magnitude)) return static_cast<size_t>(std::to_chars(p, p + 16, static_cast<int64_t>(magnitude)).ptr - out);
  char digitBuf[16];
  size_t count = 0;
  int exponent = 0;
  if (std::optional<NineDigitsOf> nine = Nine(magnitude)) {
    if (nine->digits == 1000000000) {
      nine->digits = 100000000;
      nine->k++;
    }
    count = static_cast<size_t>(std::to_chars(digitBuf, digitBuf + sizeof digitBuf, nine->digits).ptr - digitBuf);
    exponent = nine->k + 8;
  } else {
    char sci[32];
    const std::string_view s = NineDigits(magnitude, sci);
    const size_t e = s.find('e');
    std::from_chars(s.data() + e + 1 + (s[e + 1] == '+'), s.data() + s.size(), exponent);
    for (char c : s.substr(0, e))
      if (c != '.') digitBuf[count++] = c;
  }
  while (count > 1 && digitBuf[count - 1] == '0') count--;
  const std::string_view digits(digitBuf, count);
  if (exponent >= 9 || exponent < -2) {
    *p++ = digits[0];
    if (digits.size() > 1) {
      *p++ = '.';
      put(digits.substr(1));
    }
    *p++ = 'e';
    *p++ = exponent < 0 ? '-' : '+';
    const int e10 = std::abs(exponent);
    if (e10 < 10) *p++ = '0';
    p = std::to_chars(p, p + 8, e10).ptr;
    return static_cast<size_t>(p - out);
  }
  if (exponent < 0) {
    *p++ = '.';
    for (int i = 0; i < -exponent - 1; i++) *p++ = '0';
    put(digits);
    return static_cast<size_t>(p - out);
  }
  const auto whole = static_cast<size_t>(exponent) + 1;
  if (digits.size() <= whole) {
    put(digits);
    for (size_t i = digits.size(); i < whole; i++) *p++ = '0';
  } else {
    put(digits.substr(0, whole));
    *p++ = '.';
    put(digits.substr(whole));
  }
  return static_cast<size_t>(p - out);
}

std::string FloatToStrApple(double value) {
  char text[kAppleNumberChars];
  return std::string(text, FloatToCharsApple(value, text));
}

std::string SignificantDigits(double value, int digits) {
  if (!std::isfinite(value)) return NonFinite(value);
  char plain[kFixedBuffer];
  const char* plainEnd = std::to_chars(plain, plain + sizeof plain, value, std::chars_format::fixed).ptr;

  int significant = 0, before = 0, after = 0;
  bool inFraction = false, started = false;
  for (const char* p = plain; p < plainEnd; p++) {
    const char c = *p;
    if (c == '.') {
      inFraction = true;
      continue;
    }
    if (c < '0' || c > '9') continue;
    if (c != '0' && !inFraction) started = true;
    if (significant < digits) {
      if (!inFraction) {
        if (started) before++;
      } else {
        after++;
      }
    } else if (!inFraction) {
      before++;
    }
    if (inFraction || started) significant++;
  }

  char buf[kFixedBuffer];
  const int n = std::snprintf(buf, sizeof buf, "%*.*f", before, after, value);
  std::string_view out(buf, static_cast<std::size_t>(std::clamp(n, 0, kFixedBuffer - 1)));
  std::string result;
  if (out.starts_with("-0.")) {
    result = "-" + std::string(out.substr(2));
  } else if (out.starts_with("0.")) {
    result = std::string(out.substr(1));
  } else {
    result = std::string(out);
  }
  if (result.find('.') != std::string::npos) {
    while (result.size() > 1 && result.back() == '0') result.pop_back();
  }
  if (!result.empty() && result.back() == '.') result.pop_back();
  return result;
}

bool IntSliceEq(std::span<const int> a, std::span<const int> b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }

}  // namespace kestrodyn::utils
