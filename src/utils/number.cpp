#include "utils/number.h"

#include <algorithm>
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

std::string FloatToStrApple(double value) {
  if (value == 0) return "0";
  if (!std::isfinite(value)) return NonFinite(value);
  // Nine significant digits, rounded once: "d.dddddddde[+-]x".
  char sci[64];
  const int n = std::snprintf(sci, sizeof sci, "%.8e", value);
  std::string_view s(sci, static_cast<size_t>(std::clamp(n, 0, static_cast<int>(sizeof sci) - 1)));
  std::string out;
  if (s.front() == '-') {
    out = "-";
    s.remove_prefix(1);
  }
  const size_t e = s.find('e');
  int exponent = 0;
  std::from_chars(s.data() + e + 1 + (s[e + 1] == '+'), s.data() + s.size(), exponent);
  std::string digits;
  digits.reserve(9);
  for (char c : s.substr(0, e))
    if (c != '.') digits += c;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  if (exponent >= 9 || exponent < -2) {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out.append(digits, 1);
    }
    char ex[16];
    const int m = std::snprintf(ex, sizeof ex, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    out.append(ex, static_cast<size_t>(std::clamp(m, 0, static_cast<int>(sizeof ex) - 1)));
    return out;
  }
  if (exponent < 0) {
    out += '.';
    out.append(static_cast<size_t>(-exponent - 1), '0');
    out += digits;
    return out;
  }
  const auto whole = static_cast<size_t>(exponent) + 1;
  if (digits.size() <= whole) {
    out += digits;
    out.append(whole - digits.size(), '0');
  } else {
    out.append(digits, 0, whole);
    out += '.';
    out.append(digits, whole);
  }
  return out;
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
