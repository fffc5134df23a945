// The Integer BASIC evaluator: priorities, truncation toward zero, the implicit plus before a number that took its
// minus, string arithmetic, comparisons, logic, variables, slices, calls and the errors of each.
#include <gtest/gtest.h>

#include <string>

#include "appleinteger_fixture.h"
#include "core/dialect/appleinteger/prepared_expression.h"
#include "core/dialect/core_function.h"
#include "core/types/integer2b.h"
#include "support/assert_ok.h"

namespace kestrodyn::appleinteger::testing {
namespace {

struct EvalCase {
  std::string expr;
  std::string want;  // "TYPE content" or the error's text
};

class AppleIntegerExpression : public AppleIntegerTest {
 protected:
  void SetUp() override {
    ASSERT_OK(Store().Create("x", types::VariableType::Integer, types::NewInteger2b(5)));
    ASSERT_OK(Store().CreateString("a$", "HELLO"));
    ASSERT_OK(Store().CreateString("t$", "10"));
  }
  // What Eval gives, from the expression's prepared form run twice (the second run from the cells the first kept).
  std::string EvalPrepared(const std::string& text) {
    auto tl = dialect->Tokenize(runestring::Cast(text));
    const auto e = IntegerExpression::Make(tl->Content);
    std::string got;
    for (int run = 0; run < 2; ++run) {
      dialect::Value v;
      if (Error err = e->Run(*dialect, ent(), v)) {
        got = err.Text();
      } else {
        const types::TokenPtr t = v.Type == types::TokenType::UNKNOWN ? types::NewToken(types::TokenType::UNKNOWN, "")
                                                                       : v.ToToken();
        got = types::String(t->Type) + " " + t->Content;
      }
    }
    return got;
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
  for (const EvalCase& c : cases) {
    EXPECT_EQ(Eval(c.expr), c.want) << c.expr;
    EXPECT_EQ(EvalPrepared(c.expr), c.want) << "prepared " << c.expr;
  }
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
  for (const EvalCase& c : cases) {
    EXPECT_EQ(Eval(c.expr), c.want) << c.expr;
    EXPECT_EQ(EvalPrepared(c.expr), c.want) << "prepared " << c.expr;
  }
}

// The prepared form's own run on doubles, at its edges: results past 2^53 or of another form, comparisons, NOT,
// groups and operators of every priority; and its kept cells after the store changes.
TEST_F(AppleIntegerExpression, PreparedGivesWhatTheTokensGive) {
  const std::string exprs[] = {
      "X*X*X*X*X*X*X*X*X*X*X*X*X*X*X*X*X*X*X*X*X*X*X*X", "9007199254740993-1", "9007199254740992+X",
      "X/0", "X/2", "-X/2", "3-(X-1)", "(X)", "((X+1)*(X-1))/3", "NOT X=5", "NOT X", "X>4", "X>=5", "X<=4",
      "X<5", "X#5", "X=5", "-X+1", "X-1-1", "X+1.5", "1.5+X", "2.5*2", "X^2", "X MOD 3", "X AND 1", "X+A$",
      "X+Q", "0-X", "X-", "X+-1", "NOT", "X NOT 1",
  };
  for (const std::string& e : exprs) EXPECT_EQ(EvalPrepared(e), Eval(e)) << e;

  auto tl = dialect->Tokenize(runestring::Cast("X+1"));
  const auto e = IntegerExpression::Make(tl->Content);
  const auto run = [&] {
    dialect::Value v;
    EXPECT_OK(e->Run(*dialect, ent(), v));
    return v.Content();
  };
  EXPECT_EQ(run(), "6");
  ASSERT_OK(Store().SetValue("x", types::NewInteger2b(-8)));
  EXPECT_EQ(run(), "-7");
  // Made again in another place, X is read there.
  Store().Clear();
  ASSERT_OK(Store().Create("y", types::VariableType::Integer, types::NewInteger2b(100)));
  EXPECT_EQ(run(), "1");
  ASSERT_OK(Store().Create("x", types::VariableType::Integer, types::NewInteger2b(41)));
  EXPECT_EQ(run(), "42");
}

TEST_F(AppleIntegerExpression, TenThousandBracketsFailWithoutCrashing) {
  EXPECT_EQ(Eval(std::string(10000, '(') + "1" + std::string(10000, ')')), "FORMULA TOO COMPLEX");
  EXPECT_EQ(Eval(std::string(10000, '(')), "SYNTAX ERROR");
}

// An extension command used as a value: its arguments evaluated, its result the last on its stack.
class ValueExtension final : public dialect::CoreFunction {
 public:
  Error FunctionExecute(const types::TokenList& params) override {
    ++runs;
    if (fail) return Error("COMMAND FAILED");
    if (params.Size() > 0 && !empty) Stack->Push(types::NewToken(types::TokenType::NUMBER, params.Content[0]->Content + "0"));
    return {};
  }
  bool fail = false;
  bool empty = false;
  int runs = 0;
};

TEST_F(AppleIntegerExpression, ExtensionCommandsAsValues) {
  auto ext = std::make_shared<ValueExtension>();
  ext->MinParams = 0;
  ext->MaxParams = 3;
  dialect->AddPlusFunction("@test", "ten{", ext);
  EXPECT_EQ(Eval("1+@test.ten{X+1}"), "NUMBER 61");
  EXPECT_EQ(dialect->CurrentNameSpace, "@test");
  // Its error is the expression's; a command that leaves nothing makes no value.
  ext->fail = true;
  EXPECT_EQ(Eval("@test.ten{1}"), "COMMAND FAILED");
  ext->fail = false;
  ext->empty = true;
  EXPECT_EQ(Eval("@test.ten{1}"), "invalid expression");
  // An argument without a value runs nothing.
  const int runs = ext->runs;
  EXPECT_EQ(Eval("@test.ten{5/0}"), ">32767 ERROR");
  EXPECT_EQ(ext->runs, runs);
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
