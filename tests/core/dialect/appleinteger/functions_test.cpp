// ASC and RND of Integer BASIC, as the evaluator calls them.
#include <gtest/gtest.h>

#include <string>

#include "appleinteger_fixture.h"
#include "core/interfaces/functioner.h"
#include "support/assert_ok.h"

namespace kestrodyn::appleinteger::testing {
namespace {

// The result is the first byte with bit 7 set: "A" is 65 and 65 + 128 = 193, "a" is 97 and gives
// 225. The bit is set, not added, so the UTF-8 lead byte 0xC3, which has it already, stays 195. A
// number is read as its text, so ASC(5) sees "5", 53 + 128 = 181. An empty string gives a plain 0.
TEST_F(AppleIntegerTest, AscGivesTheFirstByteWithBit7Set) {
  const struct {
    std::string expr;
    std::string want;
  } cases[] = {
      {"ASC(\"ABC\")", "NUMBER 193"}, {"ASC(\"a\")", "NUMBER 225"},  {"ASC(\"\")", "NUMBER 0"},
      {"ASC(5)", "NUMBER 181"},       {"ASC(\"\xC3\xA9\")", "NUMBER 195"},
      {"ASC()", "Function ASC expects at least 1 parameter(s)."},
      {"ASC(\"A\",\"B\")", "Function ASC expects at most 1 parameter(s)."},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(c.expr), c.want) << c.expr;
}

TEST_F(AppleIntegerTest, RndStaysBelowItsArgument) {
  bool sawTop = false;
  for (int k = 0; k < 500; ++k) {
    // substr(7) cuts off "NUMBER ", leaving the digits for stoll.
    const int64_t up = std::stoll(Eval("RND(10)").substr(7));
    EXPECT_TRUE(up >= 0 && up <= 9) << up;
    sawTop = sawTop || up == 9;
    const int64_t down = std::stoll(Eval("RND(-10)").substr(7));
    EXPECT_TRUE(down >= -9 && down <= 0) << down;
  }
  // With even draws, 500 tries all miss 9 with a chance of 0.9^500, about 1E-23.
  EXPECT_TRUE(sawTop);
  for (const char* one : {"RND(1)", "RND(-1)"}) EXPECT_EQ(Eval(one), "NUMBER 0") << one;
  // Huge arguments saturate instead of overflowing.
  const std::string big = Eval("RND(1E300)");
  EXPECT_TRUE(big == "NUMBER 0" || big == ">32767 ERROR") << big;
  EXPECT_EQ(Eval("RND(1,2)"), "Function RND expects at most 1 parameter(s).");
  EXPECT_EQ(Eval("RND()"), "Function RND expects at least 1 parameter(s).");
}

TEST(AppleIntegerRnd, ZeroGivesAFractionInPlainForm) {
  auto d = NewDialectAppleInteger();
  auto fn = d->Functions.Get("rnd(");
  // A string that is no number counts as 0 and takes the same path.
  for (const char* arg : {"0", "X"}) {
    types::TokenList params;
    params.Push(types::NewToken(arg[0] == 'X' ? types::TokenType::STRING : types::TokenType::NUMBER, arg));
    ASSERT_OK(fn->FunctionExecute(params));
    auto v = fn->GetStack()->Pop();
    const double r = std::stod(v->Content);
    EXPECT_TRUE(r >= 0 && r < 1) << v->Content;
    // A small fraction such as 0.00001 must not come back as 1e-05.
    EXPECT_EQ(v->Content.find('e'), std::string::npos) << v->Content;
  }
}

}  // namespace
}  // namespace kestrodyn::appleinteger::testing
