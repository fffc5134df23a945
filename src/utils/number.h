// Numbers to and from text as the languages read and print them, including BASIC's nine-digit PRINT form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/error.h"

namespace kestrodyn::utils {

// A signed 32-bit integer in C notation (0x hexadecimal, leading 0 octal);
// 0 for anything else, clamped beyond the range.
int32_t StrToInt(std::string_view text);
// "$FF" and "0xff" as hexadecimal, plain digits through StrToInt; anything
// else fails with "NaN: " + text.
Result<int64_t> SuperStrToInt(std::string_view text);
std::string IntToStr(int64_t value);

// The shortest decimal text that reads back as the same double, never with an
// exponent.
std::string FloatToStr(double value);
std::string FormatFloat(std::string_view format, double value);

// The numeric part of the text read as a double; 0 when it does not read.
double StrToFloat64(std::string_view text);
float StrToFloat(std::string_view text);
std::string StrToFloatStr(std::string_view text);

// The number form every BASIC PRINT uses: nine significant digits (zeros
// right after the point do not count), plain from .01 up to 999999999, else
// "d.ddde+xx" with at least two exponent digits.
std::string StrToFloatStrApple(std::string_view text);
std::string FloatToStrApple(double value);
// FloatToStrApple's text written at out, which has room for kAppleNumberChars; its length.
constexpr size_t kAppleNumberChars = 32;
size_t FloatToCharsApple(double value, char* out);
// The value that FloatToStrApple's text reads back as, found without making the text: every BASIC arithmetic
// result is kept at this precision. Zero of either sign gives 0; infinities and NaN are kept.
double RoundNineDigitsOf(double value);
// A whole number of at most nine digits, of either sign, is its own nine-digit form.
[[gnu::always_inline]] inline double RoundNineDigits(double value) {
  const double magnitude = value < 0 ? -value : value;
  if (magnitude < 999999999.5 && static_cast<double>(static_cast<int64_t>(magnitude)) == magnitude)
    return value == 0 ? 0.0 : value;
  return RoundNineDigitsOf(value);
}
std::string SignificantDigits(double value, int digits);

bool IntSliceEq(std::span<const int> a, std::span<const int> b);

}  // namespace kestrodyn::utils
