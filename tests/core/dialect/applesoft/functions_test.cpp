// The numeric and string functions through the evaluator: their values in the decimal and integer forms, the
// domain errors, the count checks, RND's own generator, and what PRINT shows of them.
#include <gtest/gtest.h>

#include <string>

#include "statement_fixture.h"
#include "utils/random.h"

namespace kestrodyn::applesoft::testing {
namespace {

// Typed expressions go in and text comes out, so one table can hold plain results and error
// messages side by side. Value() evaluates an expression alone and shows the number's full text,
// while the printing test sends whole statement lines through Output(), where nine significant
// digits and a leading "?" on errors apply. The dialect's generator state lasts from one call to
// the next within a test, which makes the order of the RND calls matter.
struct FunctionsTest : StatementFixture {
  // The value's text, or the error's.
  std::string Value(const std::string& expression) {
    auto [v, err] = Eval(expression);
    if (err) return err.Text();
    return v ? v->Content : "<none>";
  }
};

// INT and FIX both round down here, so -2.5 gives -3 in either. EXP(89) is about 4.49E38, which a
// double could hold, yet it must overflow; EXP(88), about 1.65E38, is still accepted below. The
// count message names ATAN although ATN was typed.
TEST_F(FunctionsTest, NumericFunctions) {
  const struct {
    const char* expr;
    const char* want;
  } cases[] = {
      {"ABS(-3)", "3"},
      {"ABS(-0)", "0"},
      {"ABS(1.5)", "1.5"},
      {"ABS(\"-2\")", "2"},
      {"SGN(0.001)", "1"},
      {"SGN(-7)", "-1"},
      {"SGN(0)", "0"},
      {"INT(-2.5)", "-3"},
      {"FIX(-2.5)", "-3"},
      {"INT(7)", "7"},
      {"INT(2.7)", "2"},
      {"INT(-0.5)", "-1"},
      {"INT(1E20)", "100000000000000000000"},
      {"SQR(2)", "1.4142135623730951"},
      {"SQR(0)", "0"},
      {"EXP(0)", "1"},
      {"LOG(1)", "0"},
      {"SIN(0)", "0"},
      {"COS(0)", "1"},
      {"TAN(0)", "0"},
      {"ATN(1)", "0.7853981633974483"},
      {"SIN(\"X\")", "0"},
      // Outside the domain, or past what a number can hold.
      {"SQR(-1)", "ILLEGAL QUANTITY ERROR"},
      {"LOG(0)", "ILLEGAL QUANTITY ERROR"},
      {"LOG(-1)", "ILLEGAL QUANTITY ERROR"},
      {"EXP(1000)", "OVERFLOW ERROR"},
      {"EXP(89)", "OVERFLOW ERROR"},
      // The count check of the base.
      {"ABS()", "Function ABS expects at least 1 parameter(s)."},
      {"ATN(1, 2)", "Function ATAN expects at most 1 parameter(s)."},
  };
  for (const auto& c : cases) EXPECT_EQ(Value(c.expr), c.want) << c.expr;
}

// MID$ counts characters from 1: start 0 with length 3 spans positions 0 to 2, so "HE" remains. A
// length of -1 acts as if left out, but -2 gives an empty string. Numbers become text first, so
// ASC(65) sees "6" and returns 54. 55296 is the first surrogate and 1114112 is one past the last
// Unicode code point.
TEST_F(FunctionsTest, StringFunctions) {
  const struct {
    const char* expr;
    const char* want;
  } cases[] = {
      {"LEFT$(\"HELLO\", 2)", "HE"},
      {"LEFT$(\"HELLO\", 9)", "HELLO"},
      {"LEFT$(\"HELLO\", 0)", ""},
      {"LEFT$(\"HELLO\", -1)", ""},
      {"RIGHT$(\"HELLO\", 3)", "LLO"},
      {"RIGHT$(\"HELLO\", 9)", "HELLO"},
      {"RIGHT$(\"HELLO\", 0)", ""},
      {"RIGHT$(\"HELLO\", -5)", ""},
      {"MID$(\"HELLO\", 2)", "ELLO"},
      {"MID$(\"HELLO\", 2, 3)", "ELL"},
      {"MID$(\"HELLO\", 2, -1)", "ELLO"},
      {"MID$(\"HELLO\", 2, -2)", ""},
      {"MID$(\"HELLO\", 6)", ""},
      {"MID$(\"HELLO\", 0, 3)", "HE"},
      {"MID$(\"HELLO\", 4, 1E15)", "LO"},
      {"MID$(\"HÉLLO\", 2, 2)", "ÉL"},
      {"ASC(\"\")", "0"},
      {"ASC(\"AB\")", "65"},
      {"ASC(65)", "54"},
      {"ASC(\"É\")", "201"},
      {"CHR$(65)", "A"},
      {"CHR$(200)", "\xC3\x88"},
      {"LEN(CHR$(200))", "1"},
      {"LEN(\"\")", "0"},
      {"LEN(12345)", "5"},
      {"STR$(0)", "0"},
      {"STR$(-0.5)", "-.5"},
      {"STR$(123456789)", "123456789"},
      {"STR$(0.001)", "1e-03"},
      {"STR$(1E9)", "1e+09"},
      {"STR$(1/3)", ".333333333"},
      {"STR$(\"ABC\")", "0"},
      // VAL reads the longest leading number as a double.
      {"VAL(\"12AB\")", "12"},
      {"VAL(\"1 2\")", "12"},
      {"VAL(\"0.1\")", "0.1"},
      {"VAL(\"ABC\")", "0"},
      {"VAL(\"1.5.2\")", "1.5"},
      {"VAL(\"-3E2\")", "-300"},
      {"VAL(\"+5\")", "5"},
      {"VAL(\".5\")", "0.5"},
      {"VAL(\"1E\")", "1"},
      {"VAL(\"2E+X\")", "2"},
      {"VAL(\"-\")", "0"},
      {"VAL(\"1E-400\")", "0"},
      {"VAL(\"1E40\")", "OVERFLOW ERROR"},
      {"VAL(\"1E400\")", "OVERFLOW ERROR"},
      // Codes that are no character.
      {"CHR$(-1)", "ILLEGAL QUANTITY ERROR"},
      {"CHR$(55296)", "ILLEGAL QUANTITY ERROR"},
      {"CHR$(1114112)", "ILLEGAL QUANTITY ERROR"},
      {"LEFT$(\"HELLO\")", "Function LEFT$ expects at least 2 parameter(s)."},
      {"MID$(\"HELLO\", 1, 2, 3)", "Function MID$ expects at most 3 parameter(s)."},
      {"LEN(\"A\", \"B\")", "Function LEN expects at most 1 parameter(s)."},
  };
  for (const auto& c : cases) EXPECT_EQ(Value(c.expr), c.want) << c.expr;
}

// Values as PRINT shows them, and errors as the prompt reports them.
TEST_F(FunctionsTest, PrintedValues) {
  // The same value reads differently here than through Value(): 0.1 loses its leading zero and
  // SQR(2) is cut to nine digits.
  const struct {
    const char* line;
    const char* want;
  } cases[] = {
      {"PRINT SQR(2)", "1.41421356"},
      {"PRINT STR$(1E9)", "1e+09"},
      {"PRINT VAL(\"12AB\")", "12"},
      {"PRINT VAL(\"0.1\")", ".1"},
      {"PRINT INT(-2.5)", "-3"},
      {"PRINT EXP(88)", "1.65163625e+38"},
      {"PRINT LEFT$(\"HELLO\", 2); MID$(\"HELLO\", 2, 3); RIGHT$(\"HELLO\", 2)", "HEELLLO"},
      {"PRINT LEN(\"ABC\") + ASC(\"A\")", "68"},
      {"A$ = CHR$(72) + CHR$(73) : PRINT A$", "HI"},
      {"PRINT LOG(0)", "?ILLEGAL QUANTITY ERROR"},
      {"PRINT EXP(1000)", "?OVERFLOW ERROR"},
      {"PRINT CHR$(-1)", "?ILLEGAL QUANTITY ERROR"},
  };
  for (const auto& c : cases) EXPECT_EQ(Output(c.line), c.want) << c.line;
}

TEST_F(FunctionsTest, RndRepeatsAfterANegativeArgumentWhateverElseDraws) {
  // This has to come before any draw, because RND(0) repeats the last number instead of making a
  // new one.
  EXPECT_EQ(Value("RND(0)"), "0") << "nothing drawn yet";
  const std::string a = Value("RND(1)");
  EXPECT_EQ(Value("RND(0)"), a);
  const double x = std::stod(a);
  EXPECT_GE(x, 0.0);
  EXPECT_LT(x, 1.0);
  EXPECT_NE(Value("RND(1)"), a);

  // A negative argument seeds the generator and returns its first number; the positive call after
  // it takes the next one of that sequence.
  const std::string first = Value("RND(-5)");
  const std::string second = Value("RND(1)");
  // The process-wide source and another dialect's RND draw in between.
  utils::Random();
  // A second dialect object evaluates against the same entity, and its result is dropped because
  // just the draw matters.
  auto other = MakeTestApplesoft();
  auto tl = other->Tokenize(runestring::Cast("RND(-5)"));
  other->ParseTokensForResult(*ent, *tl);
  EXPECT_EQ(Value("RND(-5)"), first);
  EXPECT_EQ(Value("RND(1)"), second);
  // Rounding down would turn -5.9 into seed -6, which the next check shows to be a different
  // sequence.
  EXPECT_EQ(Value("RND(-5.9)"), first) << "the seed is truncated toward zero";
  EXPECT_NE(Value("RND(-6)"), first);

  // The same through typed statements: one line, run twice.
  const std::string line = "PRINT RND(-1); \" \"; RND(1)";
  // The line seeds itself before drawing, so both printed numbers must repeat on the second run.
  const std::string once = Output(line);
  EXPECT_EQ(Output(line), once);
}

}  // namespace
}  // namespace kestrodyn::applesoft::testing
