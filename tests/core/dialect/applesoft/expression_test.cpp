// The Applesoft evaluator: operators and their priorities, signs, text operands, comparisons, variables and
// arrays, and the errors of malformed or out-of-range expressions.
#include <gtest/gtest.h>

#include <string>

#include "statement_fixture.h"
#include "support/assert_ok.h"

namespace kestrodyn::applesoft::testing {
namespace {

using types::TokenType;

// Passes expression text through Eval, which gives a result token and an error, and checks the
// token's spelling, its type or the exact error text. Tests that need variables or arrays first
// Type the assignments, and the expressions then read them from the same interpreter. The last
// test leaves the interpreter out and asks HPOpIndex directly which operator of a list comes
// first.
struct ExpressionTest : StatementFixture {};

TEST_F(ExpressionTest, ValuesAndErrors) {
  // A row sets want or err, and the one left out stays empty. Equal priorities go left to right,
  // so 2 ^ 3 ^ 2 is 8 ^ 2 = 64. NOT binds tighter than +, so NOT 0 + 1 is 1 + 1 = 2. A lone
  // literal keeps its spelling, 1.50, until arithmetic rewrites it as 1.5.
  const struct {
    const char* expr;
    const char* want = "";
    const char* err = "";
  } cases[] = {
      {.expr = "2 + 3 * 4", .want = "14"},
      {.expr = "2 ^ 3 ^ 2", .want = "64"},
      {.expr = "10 - 4 - 3", .want = "3"},
      {.expr = "8 / 2 / 2", .want = "2"},
      {.expr = "-5", .want = "-5"},
      {.expr = "+5", .want = "5"},
      {.expr = "1 / 3", .want = ".333333333"},
      {.expr = "10 / 4", .want = "2.5"},
      {.expr = "1.50", .want = "1.50"},
      {.expr = "1.50 + 0", .want = "1.5"},
      {.expr = "7 % 3", .want = "1"},
      {.expr = "-7 % 3", .want = "-1"},
      {.expr = "7 % -1", .want = "0"},
      {.expr = "NOT 0 + 1", .want = "2"},
      {.expr = "NOT -1", .want = "0"},
      {.expr = "NOT NOT 3", .want = "1"},
      {.expr = "1 < 2 AND 3 > 4", .want = "0"},
      {.expr = "1 OR 0 AND 0", .want = "1"},
      {.expr = "5 XOR 3", .want = "6"},
      {.expr = "5 + -3", .want = "2"},
      {.expr = "5 + + 3", .want = "8"},
      {.expr = "5 - -3", .want = "8"},
      {.expr = "2 * - (3 + 1)", .want = "-8"},
      {.expr = "3 = - 3", .want = "0"},
      {.expr = "\"AB\" = \"AB\"", .want = "1"},
      {.expr = "\"ab\" = \"AB\"", .want = "0"},
      {.expr = "\"A\" < \"B\"", .want = "1"},
      {.expr = "\"AB\" > \"A\"", .want = "1"},
      {.expr = "1 <> 2", .want = "1"},
      {.expr = "\"A\" + \"B\"", .want = "AB"},
      {.expr = "\"AB\" * 3", .want = "ABABAB"},
      {.expr = "3 * \"AB\"", .want = "ABABAB"},
      {.expr = "\"AB\" * 0", .want = ""},
      {.expr = "\"A\" \"B\"", .want = "AB"},
      {.expr = "(1 + 2) * 3", .want = "9"},
      {.expr = "1E37 * 2", .want = "2e+37"},
      {.expr = "1E10", .want = "1E10"},
      {.expr = "1 / 300", .want = "3.33333333e-03"},
      {.expr = "(1", .err = "SYNTAX ERROR"},
      {.expr = "1 + 2)", .err = "SYNTAX ERROR"},
      {.expr = "1 +", .err = "SYNTAX ERROR"},
      {.expr = "* 2 +", .err = "SYNTAX ERROR"},
      {.expr = "(1) (2)", .err = "Syntax error"},
      {.expr = "1 # 2", .err = "Syntax error"},
      {.expr = "1 / 0", .err = "DIVIDE BY ZERO ERROR"},
      {.expr = "7 % 0.5", .err = "DIVIDE BY ZERO ERROR"},
      {.expr = "\"A\" - (1)", .err = "TYPE MISMATCH ERROR"},
      {.expr = "\"A\" / 2", .err = "TYPE MISMATCH ERROR"},
      {.expr = "\"A\" ^ 2", .err = "TYPE MISMATCH ERROR"},
      {.expr = "\"A\" % \"B\"", .err = "TYPE MISMATCH ERROR"},
      {.expr = "- \"A\"", .err = "TYPE MISMATCH ERROR"},
      {.expr = "\"A\" * \"B\"", .err = "Syntax error"},
      {.expr = "2E38", .err = "OVERFLOW ERROR"},
      {.expr = "1E38 * 2", .err = "OVERFLOW ERROR"},
      {.expr = "1.70141183E38", .err = "OVERFLOW ERROR"},
      {.expr = "\"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\" * 3",
       .err = "STRING TOO LONG"},
      {.expr = "PRINT", .err = "SYNTAX ERROR"},
  };
  for (const auto& c : cases) {
    auto [v, err] = Eval(c.expr);
    // Compared letter for letter, so SYNTAX ERROR and Syntax error count as different results.
    EXPECT_EQ(err.Text(), c.err) << c.expr;
    if (*c.err) {
      // A failed evaluation still hands back a token, of type UNKNOWN, so callers have to look at
      // the error and not for a null pointer.
      EXPECT_EQ(v->Type, TokenType::UNKNOWN) << c.expr;
    } else {
      EXPECT_EQ(v->Content, c.want) << c.expr;
    }
  }
}

TEST_F(ExpressionTest, EmptyListHasNoValue) {
  // No tokens is not an error: the result has the same UNKNOWN type as a failure, and only the
  // empty error tells the two apart.
  auto [v, err] = dialect->ParseTokensForResult(*ent, types::TokenList{});
  EXPECT_OK(err);
  EXPECT_EQ(v->Type, TokenType::UNKNOWN);
  EXPECT_EQ(v->Content, "");
}

TEST_F(ExpressionTest, NestingIsBounded) {
  // One level under the limit still evaluates and one level over it is refused. The limit itself
  // is not tested.
  std::string deep(kMaxExpressionDepth - 1, '(');
  deep += "1" + std::string(kMaxExpressionDepth - 1, ')');
  EXPECT_EQ(Eval(deep).first->Content, "1");
  std::string deeper(kMaxExpressionDepth + 1, '(');
  deeper += "1" + std::string(kMaxExpressionDepth + 1, ')');
  EXPECT_EQ(Eval(deeper).second.Text(), "FORMULA TOO COMPLEX ERROR");
}

TEST_F(ExpressionTest, TextsStopAt255Characters) {
  Type("A$ = \"" + std::string(200, 'X') + "\"");
  // 200 + 55 is exactly 255 and fits. One character more is an error, not a text cut short.
  EXPECT_EQ(Eval("A$ + \"" + std::string(55, 'Y') + "\"").first->Content.size(), 255u);
  EXPECT_EQ(Eval("A$ + \"" + std::string(56, 'Y') + "\"").second.Text(), "STRING TOO LONG");
}

TEST_F(ExpressionTest, VariablesKeepTheirKinds) {
  // One variable of each kind. Z and Z$ below are never assigned and read as 0 and as an empty
  // text. Arithmetic on an integer gives a NUMBER, and two operands with no operator between them
  // are added: A B% is 2.5 + 7 = 9.5.
  Type("A = 2.5 : B% = 7 : C$ = \"HI\"");
  const struct {
    const char* expr;
    const char* want;
    TokenType type;
  } cases[] = {
      {"A", "2.5", TokenType::NUMBER},  {"B%", "7", TokenType::INTEGER},     {"C$", "HI", TokenType::STRING},
      {"Z", "0", TokenType::NUMBER},    {"Z$", "", TokenType::STRING},       {"2 * -A", "-5", TokenType::NUMBER},
      {"-B% * 2", "-14", TokenType::NUMBER}, {"C$ + \"!\"", "HI!", TokenType::STRING}, {"A B%", "9.5", TokenType::NUMBER},
  };
  for (const auto& c : cases) {
    auto [v, err] = Eval(c.expr);
    EXPECT_OK(err) << c.expr;
    EXPECT_EQ(v->Content, c.want) << c.expr;
    EXPECT_EQ(v->Type, c.type) << c.expr;
  }
}

TEST_F(ExpressionTest, ArraysReadWithinTheirBounds) {
  // Assigning without a DIM makes the array with the automatic bound of 10, so X(10) reads as 0
  // and X(11) is refused.
  Type("X(3) = 7");
  EXPECT_EQ(Eval("X(3) + X(10)").first->Content, "7");
  EXPECT_EQ(Eval("X(11)").second.Text(), "BAD SUBSCRIPT");
  // Never dimensioned: zero inside the automatic bound, refused beyond it, and nothing is made.
  EXPECT_EQ(Eval("Y(10)").first->Content, "0");
  EXPECT_EQ(Eval("Y$(2, 3)").first->Type, TokenType::STRING);
  EXPECT_EQ(Eval("Y(11)").second.Text(), "BAD SUBSCRIPT");
  EXPECT_EQ(Eval("Y(-1)").second.Text(), "BAD SUBSCRIPT");
  // Looked up in lower case, the form in which names are stored. Reading Y must not create it, or
  // a later DIM would find the array already there.
  EXPECT_FALSE(ent->GetLocal()->ExistsIndexed("y"));
  // A text as subscript has an error of its own, separate from a number out of bounds.
  EXPECT_EQ(Eval("X(\"A\")").second.Text(), "INVALID INDEX EXPRESSION");
}

TEST(HPOpIndex, LeftmostOfTheHighestPriority) {
  auto op = [](TokenType t, const char* c) { return types::NewToken(t, c); };
  types::TokenList ops;
  // With no operators the answer is -1, which must not be used as an index.
  EXPECT_EQ(HPOpIndex(ops), -1);
  for (auto t : {op(TokenType::OPERATOR, "+"), op(TokenType::COMPARITOR, "<"), op(TokenType::OPERATOR, "*"),
                 op(TokenType::OPERATOR, "/"), op(TokenType::LOGIC, "AND")})
    ops.Push(t);
  // The list is + < * / AND. The * at 2 and the / at 3 share the highest priority, and the left
  // one wins, which is what makes 8 / 2 / 2 come out as 2.
  EXPECT_EQ(HPOpIndex(ops), 2);
  ops.Push(op(TokenType::LOGIC, "not"));
  // NOT outranks them all, so it is chosen although it stands last, at index 5. The lower-case
  // spelling has to be recognised too.
  EXPECT_EQ(HPOpIndex(ops), 5);
}

}  // namespace
}  // namespace kestrodyn::applesoft::testing
