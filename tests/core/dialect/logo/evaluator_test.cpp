// The Logo expression evaluator: levels of values side by side, operator precedence, text operators, comparisons,
// logic, variables, sub-expressions, built-in reporters, and the errors of bad or hostile expressions.
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/dialect/core_function.h"

#include "logo_fixture.h"
#include "support/assert_ok.h"

namespace kestrodyn::logo::testing {
namespace {

struct EvalCase {
  const char* expr;
  const char* want = "";     // the value as show prints it
  const char* err = "";      // the error's text
  TokenType type = TokenType::UNKNOWN;  // checked when not UNKNOWN
};

TEST_F(LogoTest, EvaluatesExpressions) {
  ent->SetData(":x", types::NewToken(TokenType::NUMBER, "2"));
  ent->SetData(":w", types::NewToken(TokenType::STRING, "ab"));
  const EvalCase cases[] = {
      {.expr = "", .want = "", .type = TokenType::UNKNOWN},
      {.expr = "- 5", .want = "-5"},
      {.expr = "1 2 3", .want = "[1 2 3]", .type = TokenType::LIST},
      {.expr = "2 + 3 * 4", .want = "14"},
      {.expr = "2 - 3 - 4", .want = "-5"},
      {.expr = "2 ^ 3 ^ 2", .want = "64"},
      {.expr = "7 / 2", .want = "3.5"},
      {.expr = "1 / 4", .want = ".25"},
      {.expr = "1 / 3", .want = ".333333333"},
      {.expr = "0.1 + 0.2", .want = ".3"},
      {.expr = "10 - 4 / 8", .want = "9.5"},
      {.expr = "7 % 2", .want = "1"},
      {.expr = "-7 % 2", .want = "-1"},
      {.expr = "7 % -1", .want = "0"},
      {.expr = "3 = 3", .want = "1"},
      {.expr = "3 <> 3", .want = "0"},
      {.expr = "\"abc < \"abd", .want = "1"},
      {.expr = "10 < 9", .want = "0"},
      {.expr = "10 >= 10", .want = "1"},
      {.expr = "\"ab + 1", .want = "ab1", .type = TokenType::STRING},
      {.expr = "\"ab * 3", .want = "ababab"},
      {.expr = "3 * \"ab", .want = "ababab"},
      {.expr = "\"ab * 0", .want = ""},
      {.expr = ":x + 1", .want = "3"},
      {.expr = "( :x + 2 ) * 3", .want = "12"},
      {.expr = "( 1 + 2 ) * 3", .want = "9"},
      {.expr = "3 * - :x", .want = "-6"},
      {.expr = "1 = - 2", .want = "0"},
      {.expr = "1 = + 1", .want = "1"},
      {.expr = "1 + + 1", .want = "2"},
      {.expr = "5 + - 2", .want = "3"},
      {.expr = "not 0", .want = "1"},
      {.expr = "not 5", .want = "0"},
      {.expr = "1 and 0", .want = "0"},
      {.expr = "0 or 3", .want = "1"},
      {.expr = "3 xor 5", .want = "6"},
      {.expr = "[a b]", .want = "[a b]", .type = TokenType::LIST},
      {.expr = "abs -3", .want = "3"},
      {.expr = "3 * - 2", .want = "-6"},
      {.expr = "abs 2 - 5", .want = "3"},
      // A value before a reporter stays in its level and is its first input.
      {.expr = "1 abs -3", .want = "[-3 1]"},
      {.expr = "[1] 2", .want = "[[1] 2]"},
      {.expr = "2 ^ 0.5 > 1", .want = "1"},
      {.expr = ":x", .want = "2", .type = TokenType::NUMBER},
      {.expr = "5", .want = "5"},
      {.expr = ":w + :x", .want = "ab2", .type = TokenType::STRING},
      {.expr = ":x = 2", .want = "1"},
      {.expr = ":w < \"b", .want = "1"},
      {.expr = "1 - :x", .want = "-1"},
      // Errors.
      {.expr = "1 + :nosuch", .err = "NO SUCH VARIABLE :NOSUCH"},
      {.expr = "\"ab - :x", .err = "Syntax error"},
      {.expr = "6 / 0", .err = "DIVIDE BY ZERO ERROR"},
      {.expr = "7 % 0", .err = "DIVIDE BY ZERO ERROR"},
      {.expr = "7 % 0.5", .err = "DIVIDE BY ZERO ERROR"},
      {.expr = "\"ab * \"cd", .err = "Syntax error"},
      {.expr = "1 & 2", .err = "Syntax error"},
      {.expr = "\"ab / 2", .err = "Syntax error"},
      {.expr = "\"ab - 2", .err = "Syntax error"},
      {.expr = "\"ab ^ 2", .err = "Syntax error"},
      {.expr = ":nosuch", .err = "NO SUCH VARIABLE :NOSUCH"},
      {.expr = "( 1 + 2", .err = "SYNTAX ERROR"},
      {.expr = "1 + print", .err = "SYNTAX ERROR"},
      {.expr = "3 +", .err = "NOT ENOUGH INPUTS TO +"},
      {.expr = "abs - 3", .err = "NOT ENOUGH INPUTS TO -"},
      {.expr = "3 <", .err = "NOT ENOUGH INPUTS TO <"},
      {.expr = "not", .err = "NOT ENOUGH INPUTS TO NOT"},
      {.expr = "1 and", .err = "NOT ENOUGH INPUTS TO AND"},
      {.expr = "10 ^ 400", .err = "NUMBER TOO BIG"},
      {.expr = "1e38 * 1e38 * 1e38 * 1e38 * 1e38 * 1e38 * 1e38 * 1e38 * 1e38", .err = "NUMBER TOO BIG"},
      {.expr = "\"ab * 1e9", .err = "STRING TOO LONG"},
      {.expr = "abs 1 2", .want = "[1 2]"},
      {.expr = "abs", .err = "Function ABS expects at least 1 parameter(s)."},
  };
  // With debugging on, the short forms (one operand, two about an operator) go the whole way too: both agree.
  for (const bool debug : {false, true}) {
    ent->SetDebug(debug);
    for (const EvalCase& c : cases) {
      auto [v, err] = Eval(c.expr);
      EXPECT_EQ(err.Text(), c.err) << c.expr << " debug " << debug;
      ASSERT_TRUE(v) << c.expr;
      if (!*c.err) {
        EXPECT_EQ(Shown(*v), c.want) << c.expr << " debug " << debug;
        if (c.type != TokenType::UNKNOWN) {
          EXPECT_EQ(v->Type, c.type) << c.expr << " debug " << debug;
        }
      } else {
        EXPECT_EQ(v->Type, TokenType::UNKNOWN) << c.expr << " debug " << debug;
      }
    }
  }
  ent->SetDebug(false);
}

TEST_F(LogoTest, EachComparisonHoldsForItsOrders) {
  struct Case {
    const char* op;
    const char* less;  // the value of 1 op 2, and of "a op "b
    const char* equal;
    const char* greater;
  };
  const Case cases[] = {
      {"<", "1", "0", "0"},  {">", "0", "0", "1"},  {"=", "0", "1", "0"},  {"<=", "1", "1", "0"}, {"=<", "1", "1", "0"},
      {">=", "0", "1", "1"}, {"=>", "0", "1", "1"}, {"<>", "1", "0", "1"}, {"><", "1", "0", "1"},
  };
  for (const bool debug : {false, true}) {
    ent->SetDebug(debug);
    for (const Case& c : cases) {
      const std::string op = std::string(" ") + c.op + " ";
      for (const auto& [left, right, want] : {std::tuple{"1", "2", c.less}, {"2", "2", c.equal}, {"3", "2", c.greater},
                                              {"\"a", "\"b", c.less}, {"\"b", "\"b", c.equal},
                                              {"\"c", "\"b", c.greater}}) {
        const std::string expr = left + op + right;
        auto [v, err] = Eval(expr);
        EXPECT_EQ(err.Text(), "") << expr << " debug " << debug;
        EXPECT_EQ(Shown(*v), want) << expr << " debug " << debug;
      }
    }
    // Other runs of the signs compare nothing.
    for (const char* op : {"#", "<<", ">>", "<#", "<>="}) {
      const std::string expr = std::string("1 ") + op + " 2";
      EXPECT_EQ(Eval(expr).second.Text(), "Syntax error") << expr << " debug " << debug;
    }
  }
  ent->SetDebug(false);
}

TEST_F(LogoTest, RandomStaysInItsRange) {
  // random -10 gives -9..0, as Integer BASIC's RND does.
  for (int i = 0; i < 200; i++) {
    const double up = Eval("random 10").first->AsNumeric();
    const double down = Eval("random -10").first->AsNumeric();
    EXPECT_TRUE(up >= 0 && up <= 9 && up == static_cast<int>(up)) << up;
    EXPECT_TRUE(down >= -9 && down <= 0 && down == static_cast<int>(down)) << down;
  }
}

TEST_F(LogoTest, MinusOfItsOwnAfterAnOperator) {
  TokenList tl;
  tl.Push(types::NewToken(TokenType::NUMBER, "3"));
  tl.Push(types::NewToken(TokenType::OPERATOR, "*"));
  tl.Push(types::NewToken(TokenType::OPERATOR, "-"));
  tl.Push(types::NewToken(TokenType::NUMBER, "2"));
  auto [v, err] = dialect->ParseTokensForResult(*ent, tl);
  EXPECT_EQ(err.Text(), "NOT ENOUGH INPUTS TO -");
  EXPECT_EQ(v->Type, TokenType::UNKNOWN);
}

TEST_F(LogoTest, ValuesAreTheInputTokensOrNew) {
  auto tl = Read("[a]");
  auto [v, err] = dialect->ParseTokensForResult(*ent, *tl);
  EXPECT_EQ(v, tl->Content[0]);
  // A variable's value is copied before it is changed, and a name read alone gives a copy too.
  ent->SetData(":x", types::NewToken(TokenType::NUMBER, "2"));
  EXPECT_NE(Eval(":x").first, ent->GetData(":x"));
  (void)Eval("3 * - :x");
  EXPECT_EQ(ent->GetData(":x")->Content, "2");
  // A truth value is read without writing into the token.
  auto empty = types::NewToken(TokenType::NUMBER, "");
  empty->Content.clear();
  ent->SetData(":e", empty);
  auto [n, nerr] = Eval("not :e");
  EXPECT_EQ(n->Content, "1");
  EXPECT_EQ(ent->GetData(":e")->Content, "");
}

// An extension function that keeps the inputs it was given and gives ten times the first.
class LogoTestExtension final : public dialect::CoreFunction {
 public:
  Error FunctionExecute(const TokenList& params) override {
    inputs.clear();
    for (const TokenPtr& p : params.Content) inputs.push_back(Shown(*p));
    if (fail) return Error("COMMAND FAILED");
    Stack->Push(types::NewToken(TokenType::NUMBER, params.Size() ? params.Content[0]->Content + "0" : "0"));
    return {};
  }
  std::vector<std::string> inputs;
  bool fail = false;
};

TEST_F(LogoTest, ExtensionFunctionsInExpressions) {
  auto ext = std::make_shared<LogoTestExtension>();
  ext->MinParams = 0;
  ext->MaxParams = 3;
  dialect->AddPlusFunction("kd", "ten{", ext);
  dialect->GenerateNumericTokens();
  const struct {
    const char* expr;
    const char* want = "";  // not checked when empty
    std::vector<std::string> inputs;
  } cases[] = {
      {.expr = "kd.ten{4}", .want = "40", .inputs = {"4"}},
      // A value right before the call is added to it, or joined with it.
      {.expr = "5 kd.ten{4}", .want = "45", .inputs = {"4"}},
      {.expr = "\"a kd.ten{4}", .want = "a40", .inputs = {"4"}},
      {.expr = "kd.ten{2 + 3, 1}", .want = "50", .inputs = {"5", "1"}},
      // A comma inside brackets does not split the inputs.
      {.expr = "kd.ten{( 1 , 2 ) , 3}", .inputs = {"[1 2]", "3"}},
  };
  for (const auto& c : cases) {
    ext->inputs.clear();
    auto [v, err] = Eval(c.expr);
    ASSERT_OK(err) << c.expr;
    if (*c.want) {
      EXPECT_EQ(Shown(*v), c.want) << c.expr;
    }
    EXPECT_EQ(ext->inputs, c.inputs) << c.expr;
  }
  // An input that fails runs nothing; a failing call, or a name its family lacks, is the expression's error.
  ext->inputs = {"untouched"};
  EXPECT_EQ(Eval("kd.ten{:nosuch}").second.Text(), "NO SUCH VARIABLE :NOSUCH");
  EXPECT_EQ(ext->inputs, std::vector<std::string>{"untouched"});
  ext->fail = true;
  EXPECT_EQ(Eval("kd.ten{1}").second.Text(), "COMMAND FAILED");
  TokenList missing;
  missing.Push(types::NewToken(TokenType::PLUSFUNCTION, "kd.nine{"));
  missing.Push(types::NewToken(TokenType::CBRACKET, "}"));
  EXPECT_EQ(dialect->ParseTokensForResult(*ent, missing).second.Text(), "UNDEFINED FUNCTION");
}

// Values side by side nest one deeper than the deepest of them, up to the bound; a loop that nests a name's own
// value one deeper each time stops there instead of building a list that freeing would recurse through.
TEST_F(LogoTest, ValuesSideBySideNestNoDeeperThanTheBound) {
  const auto nested = [](int depth) {
    TokenPtr t = types::NewToken(TokenType::NUMBER, "1");
    for (int i = 0; i < depth; i++) {
      TokenPtr outer = types::NewToken(TokenType::LIST, "");
      outer->List = std::make_shared<TokenList>();
      outer->List->Push(t);
      t = outer;
    }
    return t;
  };
  ent->SetData(":fits", nested(kMaxListDepth - 1));
  ent->SetData(":full", nested(kMaxListDepth));
  EXPECT_FALSE(Eval(":fits 1").second);
  EXPECT_FALSE(Eval(":full").second);
  for (const char* expr : {":full 1", "1 :full", "1 abs :full"}) {
    auto [v, err] = Eval(expr);
    EXPECT_EQ(err.Text(), "LIST TOO DEEP") << expr;
    EXPECT_EQ(v->Type, TokenType::UNKNOWN) << expr;
  }
  Type("make \"x 1");
  Type("repeat 2000 [make \"x :x 1]");
  EXPECT_EQ(dialect->reported, std::vector<std::string>{"LIST TOO DEEP"});
  Type("make \"x 0");
  EXPECT_EQ(ent->GetData(":x")->Content, "0");
}

TEST_F(LogoTest, HostileExpressionsEndCleanly) {
  // Brackets nested past the formula bound, or never closed.
  std::string deep;
  for (int i = 0; i < 100000; i++) deep += "( ";
  EXPECT_EQ(Eval(deep).second.Text(), "SYNTAX ERROR");
  std::string nested = "1";
  for (int i = 0; i < 100; i++) nested = "( " + nested + " )";
  EXPECT_EQ(Eval(nested).second.Text(), "FORMULA TOO COMPLEX");
  std::string fine = "1";
  for (int i = 0; i < 60; i++) fine = "( " + fine + " )";
  EXPECT_EQ(Shown(*Eval(fine).first), "1");
  // A line of 100,000 characters of values side by side.
  std::string wide;
  for (int i = 0; i < 20000; i++) wide += "1234 ";
  auto [v, err] = Eval(wide);
  ASSERT_OK(err);
  EXPECT_EQ(v->List->Size(), 20000);
  EXPECT_EQ(Eval(std::string(100000, '[')).second.Text(), "LIST TOO DEEP");
}

}  // namespace
}  // namespace kestrodyn::logo::testing
