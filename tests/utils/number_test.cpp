/*
 * Checks the conversions between numbers and text, mostly with tables of inputs and expected
 * results. The strictness differs by function: some accept only text that is a number from end to
 * end, others use the part that looks like one. The nine-digit functions are also compared with
 * the slower printf path in nine_digits_cases.h, first on chosen values and then on random draws.
 * There the doubles are compared by bit pattern, so the last bit and the sign of zero count too.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>

#include "nine_digits_cases.h"
#include "utils/number.h"

namespace kestrodyn::utils {
namespace {

// The prefix picks the base: "010" is octal 8, while "09" gives 0 because 9 is no octal digit.
// Blanks, trailing letters or a second sign also turn the whole result into 0. Only a well-formed
// number that is too large is clamped to the nearest int32_t limit.
TEST(StrToInt, ReadsCNotationAndClamps) {
  const struct {
    const char* text;
    int32_t want;
  } cases[] = {
      {"0x1F", 31},          {"0X1F", 31},          {"010", 8},           {"09", 0},
      {"-12", -12},          {" 12", 0},            {"12abc", 0},         {"99999999999", 2147483647},
      {"0x", 0},             {"-99999999999", -2147483648}, {"+7", 7},      {"-0x10", -16},
      {"", 0},               {"-", 0},              {"0", 0},             {"2147483647", 2147483647},
      {"-2147483648", -2147483648}, {"0xFFFFFFFFFFFFFFFFFFFF", 2147483647}, {"+-5", 0}, {"12 ", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(StrToInt(c.text), c.want) << '"' << c.text << '"';
}

// A leading 0 means octal, so "0123" is 1 * 64 + 2 * 8 + 3 = 83. "089" is accepted as 0, although
// "12a" is an error. The hex prefix is case-sensitive: "0xff" is read and "0XFF" is not.
TEST(SuperStrToInt, HexPatternsDecimalOrNaN) {
  const struct {
    const char* text;
    int64_t want;
    bool ok;
  } cases[] = {
      {"$FF", 255, true}, {"0xff", 255, true}, {"0XFF", -1, false}, {"123", 123, true},
      {"0123", 83, true}, {"12a", -1, false},  {"089", 0, true},    {"$", -1, false},
      {"", -1, false},    {"-5", -1, false},   {"0x7FFFFFFFFFFFFFFFFF", INT64_MAX, true},
  };
  for (const auto& c : cases) {
    const Result<int64_t> r = SuperStrToInt(c.text);
    EXPECT_EQ(r.Ok(), c.ok) << c.text;
    // The -1 in the failing rows is a filler that is not compared; those rows check the error text
    // instead.
    if (r.Ok()) {
      EXPECT_EQ(*r, c.want) << c.text;
    } else {
      EXPECT_EQ(r.Err().Text(), std::string("NaN: ") + c.text);
    }
  }
}

TEST(FloatToStr, ShortestWithoutExponent) {
  const struct {
    double value;
    const char* want;
  } cases[] = {
      {5, "5"},        {0.1, "0.1"},         {1e21, "1000000000000000000000"}, {-2.5, "-2.5"},
      {1e-7, "0.0000001"}, {0.1 + 0.2, "0.30000000000000004"}, {123456789.0, "123456789"},
  };
  // The text has as many digits as it takes to read back as the same double, so 0.1 + 0.2 shows
  // its 17 digits. Large and small values are written out in full rather than with an exponent.
  for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.value), c.want);
  EXPECT_EQ(FormatFloat("%.2f", 0.25), "0.25");
}

TEST(StrToFloat64, NumericPartOfFlattenedText) {
  const struct {
    const char* text;
    double want;
  } cases[] = {
      {" 1 2.5E3xyz", 12.5e3}, {"abc", 0},  {"1.2.3", 0}, {"-2.5xyz", -2.5}, {"1 2 3", 123},
      {"1e999", 0},            {"+4", 4},   {"", 0},      {".5", 0.5},       {"1e", 0},
  };
  // Blanks go first, then the text is cut at the first character that cannot belong to a number: "
  // 1 2.5E3xyz" becomes "12.5E3", or 12500. What is left must parse as a whole, so "1.2.3" and
  // "1e" give 0. A value out of range, such as "1e999", gives 0 and not infinity.
  for (const auto& c : cases) EXPECT_EQ(StrToFloat64(c.text), c.want) << c.text;
  EXPECT_EQ(StrToFloat("0.1"), 0.1f);
  EXPECT_EQ(StrToFloatStr("x"), "0");
  EXPECT_EQ(StrToFloatStr("2.50"), "2.5");
}

TEST(StrToFloatStrApple, NumberFormOfPrint) {
  const struct {
    std::string text;
    const char* want;
  } cases[] = {
      {"3.14159265358979", "3.14159265"},
      {FloatToStr(10.0 / 3), "3.33333333"},
      {FloatToStr(1.0 / 3), ".333333333"},
      {FloatToStr(2.0 / 3), ".666666667"},
      {FloatToStr(0.1 + 0.2), ".3"},
      {"0.0123456789", ".0123456789"},
      {"0.000123456789", "1.23456789e-04"},
      {"0.00999999999", "9.99999999e-03"},
      {"0.009999999999", ".01"},
      {FloatToStr(2147483648.0), "2.14748365e+09"},
      {"999999999.6", "1e+09"},
      {"1e10", "1e+10"},
      {"-0.5", "-.5"},
      {"0.5", ".5"},
      {"12", "12"},
      {"100", "100"},
      {"0.01", ".01"},
      {"100000000", "100000000"},
      {"99999999.95", "100000000"},
      {"99999999.99", "100000000"},
      {"12345678.91", "12345678.9"},
      {"-1234.5678", "-1234.5678"},
      {"-2500000000", "-2.5e+09"},
      {"123456789.4", "123456789"},
      {"1234567890", "1.23456789e+09"},
      {"1000000000", "1e+09"},
      {"0.001", "1e-03"},
      {"0.00123", "1.23e-03"},
      {FloatToStr(1.0 / 300), "3.33333333e-03"},
      {"-0.001", "-1e-03"},
      {"1e300", "1e+300"},
      {"0", "0"},
      {"-0", "0"},
      {"not a number", "0"},
      {"12abc", "0"},
      {"", "0"},
  };
  // The choice between plain and exponent form is made after rounding to nine digits.
  // "0.00999999999" has exactly nine nines and stays below .01, so it prints as 9.99999999e-03;
  // one more nine rounds it up to ".01". At the other end "999999999.6" becomes 1e+09. Unlike
  // StrToFloat64, this function does not use the leading part of bad text: "12abc" is "0".
  for (const auto& c : cases) EXPECT_EQ(StrToFloatStrApple(c.text), c.want) << '"' << c.text << '"';
}

// The rounding must give the very double the nine-digit text reads back as; every arithmetic result of BASIC goes
// through it.
TEST(RoundNineDigits, ReadsBackAsTheNineDigitText) {
  // Several values sit on or beside a rounding edge. 999999998.5 is exactly halfway and goes to
  // the even 999999998, while 999999999.5 carries over to 1e+09. Others are powers of ten, where
  // the exponent changes, and the ends of the double range.
  const double cases[] = {
      999999999.5,          999999998.5,          999999999.4999999,     999999999.5000001,
      1999999999.0,         99999999.95,          12345678.25,           12345678.35,
      0.1234567885,         0.5,                  1.0 / 3,               2.0 / 3,
      2147483648.0,         4294967296.0,         2147483647.0,          1e-39,
      1e-38,                2.9387358770557188e-39, 1.7e38,              1.70141183e38,
      1.7014118346046923e38, 3.1415926534682512,  0.09999999997671694,   0.33333333325572312,
      1e-14,                9.99999999e-15,       1.00000000005e-14,     1e31,
      9.999999995e30,       1e22,                 1e23,                  123456789012345678.0,
      5e-324,               1.7976931348623157e308, 1e-20,               4.5e15,
      9007199254740993.0,   0.01,                 0.009999999995,        100000000,
      7,                    123456789,            999999999,             1,
  };
  for (const double v : cases) {
    for (const double x : {v, -v}) {
      const double want = testing::PrintfNineDigits(x);
      EXPECT_EQ(std::bit_cast<uint64_t>(RoundNineDigits(x)), std::bit_cast<uint64_t>(want)) << x;
      // Small whole numbers too, which the inline form keeps to itself.
      EXPECT_EQ(std::bit_cast<uint64_t>(RoundNineDigitsOf(x)), std::bit_cast<uint64_t>(want)) << x;
      EXPECT_EQ(StrToFloat64(FloatToStrApple(x)), want) << x;
      EXPECT_EQ(FloatToStrApple(x), testing::PrintfNineText(x)) << x;
    }
  }
  // Negative zero loses its sign. The printf path would keep it, so zero is checked here and not
  // in the table above.
  EXPECT_EQ(std::bit_cast<uint64_t>(RoundNineDigits(-0.0)), 0u);
  EXPECT_EQ(RoundNineDigits(INFINITY), INFINITY);
  EXPECT_TRUE(std::isnan(RoundNineDigits(NAN)));
}

// A few hundred thousand draws here; the benchmark of the same name runs millions.
TEST(RoundNineDigits, AgreesWithTheTextPathOnRandomValues) {
  // The fixed seed gives the same draws on each run, so a failure can be repeated. NineDigitDraws
  // cycles through five kinds of value, which makes 60000 of each.
  testing::NineDigitDraws draws(42);
  // The loop ends after ten mismatches, so a broken rounding does not flood the log.
  int mismatches = 0;
  for (int n = 0; n < 300000 && mismatches < 10; n++) {
    const double x = draws.Next();
    const double want = testing::PrintfNineDigits(x);
    const double rounded = RoundNineDigits(x);
    // The rounded value shows the same nine digits, so a value kept rounded prints as its text did.
    if (std::bit_cast<uint64_t>(rounded) != std::bit_cast<uint64_t>(want) ||
        std::bit_cast<uint64_t>(StrToFloat64(FloatToStrApple(x))) != std::bit_cast<uint64_t>(want) ||
        FloatToStrApple(rounded) != FloatToStrApple(x) || FloatToStrApple(x) != testing::PrintfNineText(x)) {
      ADD_FAILURE() << "value " << x;
      mismatches++;
    }
  }
}

TEST(SignificantDigits, CountsDigitsFromTheFirstNonZero) {
  const struct {
    double value;
    int digits;
    const char* want;
  } cases[] = {
      {3.14159265358979, 9, "3.14159265"}, {1.0 / 3, 9, ".333333333"}, {-0.5, 9, "-.5"},
      {123456, 3, "123456"},               {0.125, 2, ".12"},          {1.5, 1, "2"},
      {-1234.5678, 6, "-1234.57"},         {10, 9, "10"},
  };
  // Zeros before the first digit do not count, so 1/3 to nine digits shows nine threes. Whole
  // digits are kept even when there are more than asked for: 123456 to three digits stays
  // "123456". The exact tie 0.125 goes to the even ".12".
  for (const auto& c : cases) EXPECT_EQ(SignificantDigits(c.value, c.digits), c.want) << c.value;
}

TEST(IntToStr, AndIntSliceEq) {
  EXPECT_EQ(IntToStr(-42), "-42");
  // The magnitude of INT64_MIN does not fit in int64_t, so negating the value first would
  // overflow.
  EXPECT_EQ(IntToStr(INT64_MIN), "-9223372036854775808");
  const int a[] = {1, 2, 3}, b[] = {1, 2, 3}, c[] = {1, 2};
  EXPECT_TRUE(IntSliceEq(a, b));
  // Equal leading elements are not enough; the lengths must match too.
  EXPECT_FALSE(IntSliceEq(a, c));
  EXPECT_TRUE(IntSliceEq({}, {}));
}

}  // namespace
}  // namespace kestrodyn::utils
