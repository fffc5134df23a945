// The Integer BASIC evaluator: priorities, truncation toward zero, the implicit plus before a number that took its
// minus, string arithmetic, comparisons, logic, variables, slices, calls and the errors of each.
#include <gtest/gtest.h>

#include <string>

#include "appleinteger_fixture.h"
#include "core/types/integer2b.h"

namespace kestrodyn::appleinteger::testing {
namespace {

struct EvalCase {
  std::string expr;
  std::string want;  // "TYPE content" or the error's text
};

class AppleIntegerExpression : public AppleIntegerTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Store().Create("x", types::VariableType::Integer, types::NewInteger2b(5)).Ok());
    ASSERT_TRUE(Store().CreateString("a$", "HELLO").Ok());
    ASSERT_TRUE(Store().CreateString("t$", "10").Ok());
  }
};

TEST_F(AppleIntegerExpression, Values) {
  const EvalCase cases[] = {
      {.expr = "2+3*4", .want = "NUMBER 14"},
      {.expr = "(2+3)*4", .want = "NUMBER 20"},
      {.expr = "2^3^2", .want = "NUMBER 64"},
      {.expr = "8-2-1", .want = "NUMBER 5"},
      {.expr = "10-2^2", .want = "NUMBER 14"},
      {.expr = "10-X^2", .want = "NUMBER -15"},
      {.expr = "7/2", .want = "NUMBER 3"},
      {.expr = "-7/2", .want = "NUMBER -3"},
      {.expr = "7 MOD 3", .want = "NUMBER 1"},
      {.expr = "-7 MOD 2", .want = "NUMBER -1"},
      {.expr = "7 MOD -2", .want = "NUMBER 1"},
      {.expr = "2^-1", .want = "NUMBER 0"},
      {.expr = "1.9+1.9", .want = "NUMBER 3"},
      {.expr = "7.9", .want = "NUMBER 7"},
      {.expr = "30000+30000", .want = "NUMBER 60000"},
      {.expr = "3=3", .want = "NUMBER 1"},
      {.expr = "3#3", .want = "NUMBER 0"},
      {.expr = "3<>4", .want = "NUMBER 1"},
      {.expr = "T$<9", .want = "NUMBER 1"},
      {.expr = "5 XOR 3", .want = "NUMBER 6"},
      {.expr = "5 AND 0", .want = "NUMBER 0"},
      {.expr = "5 OR 0", .want = "NUMBER 1"},
      {.expr = "NOT 0", .want = "NUMBER 1"},
      {.expr = "NOT 7", .want = "NUMBER 0"},
      {.expr = "NOT 1+1", .want = "NUMBER 0"},
      {.expr = "\"AB\"+5", .want = "STRING AB5"},
      {.expr = "5+\"AB\"", .want = "STRING 5AB"},
      {.expr = "\"HELLO\"-\"L\"", .want = "STRING HEO"},
      {.expr = "\"AB\"*3", .want = "STRING ABABAB"},
      {.expr = "3*\"AB\"", .want = "STRING ABABAB"},
      {.expr = "\"AB\"*0", .want = "STRING "},
      {.expr = "\"AB\"/2", .want = "INTEGER 0"},
      {.expr = "-X", .want = "NUMBER -5"},
      {.expr = "X-1", .want = "NUMBER 4"},
      {.expr = "X - 1", .want = "NUMBER 4"},
      {.expr = "Q", .want = "NUMBER 0"},
      {.expr = "Q$", .want = "STRING "},
      {.expr = "A$(2,3)", .want = "STRING EL"},
      {.expr = "A$(2)", .want = "STRING ELLO"},
      {.expr = "A$(9)", .want = "STRING "},
      {.expr = "A$(LEN(A$)-1)", .want = "STRING LO"},
      {.expr = "ABS(-3)", .want = "NUMBER 3"},
      {.expr = "SGN(X-9)", .want = "NUMBER -1"},
      {.expr = "LEN(A$)+1", .want = "NUMBER 6"},
      {.expr = "1,2", .want = "SYNTAX ERROR"},
  };
  for (const EvalCase& c : cases) EXPECT_EQ(Eval(c.expr), c.want) << c.expr;
  EXPECT_EQ(Eval(""), "(other) ");  // the empty UNKNOWN token
}

TEST_F(AppleIntegerExpression, Errors) {
  const EvalCase cases[] = {
      {.expr = "5/0", .want = ">32767 ERROR"},
      {.expr = "5 MOD 0", .want = ">32767 ERROR"},
      {.expr = "5 MOD 0.5", .want = ">32767 ERROR"},
      // Beyond a finite 64-bit number there is no value.
      {.expr = "10^400", .want = ">32767 ERROR"},
      {.expr = "2^63", .want = ">32767 ERROR"},
      {.expr = std::string(40, '9'), .want = ">32767 ERROR"},
      {.expr = "\"AB\"^2", .want = "syntax error"},
      {.expr = "\"AB\"*\"CD\"", .want = "syntax error"},
      {.expr = "1=>2", .want = "syntax error"},
      {.expr = "A & B", .want = "syntax error"},
      {.expr = "2*-X", .want = "invalid expression"},
      // Two values in a row are an error unless the second took its minus.
      {.expr = "1 2", .want = "SYNTAX ERROR"},
      {.expr = "(1)2", .want = "SYNTAX ERROR"},
      {.expr = "2(1)", .want = "syntax error"},
      {.expr = "X(1)", .want = "syntax error"},
      {.expr = "(1+2", .want = "SYNTAX ERROR"},
      {.expr = "A$(1,2,3)", .want = "Bad string indices"},
      {.expr = "\"AB\"*1E9", .want = "STR OVFL ERR"},
      {.expr = "\"" + std::string(200, 'A') + "\"+\"" + std::string(56, 'B') + "\"", .want = "STR OVFL ERR"},
      {.expr = "SCRN(1)", .want = "Function SCRN expects at least 2 parameter(s)."},
      {.expr = "ABS(1,2)", .want = "Function ABS expects at most 1 parameter(s)."},
      {.expr = std::string(100, '(') + "1" + std::string(100, ')'), .want = "FORMULA TOO COMPLEX"},
  };
  for (const EvalCase& c : cases) EXPECT_EQ(Eval(c.expr), c.want) << c.expr;
}

TEST_F(AppleIntegerExpression, TenThousandBracketsFailWithoutCrashing) {
  EXPECT_EQ(Eval(std::string(10000, '(') + "1" + std::string(10000, ')')), "FORMULA TOO COMPLEX");
  EXPECT_EQ(Eval(std::string(10000, '(')), "SYNTAX ERROR");
}

TEST(AppleIntegerHPOpIndex, LeftmostOfTheHighestPriority) {
  auto d = NewDialectAppleInteger();
  const struct {
    std::string ops;
    int want;
  } cases[] = {{"", -1}, {"+ *", 1}, {"^ ^", 0}, {"MOD +", 0}, {"AND NOT", 1}, {"OR AND", 1}, {"= +", 1}};
  for (const auto& c : cases) {
    auto tl = d->Tokenize(runestring::Cast(c.ops));
    EXPECT_EQ(DialectAppleInteger::HPOpIndex(*tl), c.want) << c.ops;
  }
}

}  // namespace
}  // namespace kestrodyn::appleinteger::testing
