// The generic expression evaluator over hand-made token lists.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "../interfaces/interpretable_stub.h"
#include "core/interfaces/functioner.h"
#include "core/memory/memory_map.h"
#include "core/types/var_manager_msbin.h"
#include "core/types/variable.h"
#include "dialect_test_util.h"
#include "support/assert_ok.h"
#include "utils/number.h"

namespace kestrodyn::dialect {
namespace {

using types::NewToken;
using types::TokenList;
using types::TokenPtr;
using types::TokenType;

// "N:2 O:+ S:AB" and so on; "_" in a text stands for a blank.
TokenList Toks(const std::string& spec) {
  // Items are separated by whitespace. The first character picks the token type, the second is
  // skipped and the rest is the text, so "S:" makes an empty string; a one-character item would
  // make substr throw.
  TokenList tl;
  std::istringstream in(spec);
  std::string item;
  while (in >> item) {
    const char kind = item[0];
    std::string text = item.substr(2);
    for (auto& c : text) {
      if (c == '_') c = ' ';
    }
    tl.Push(NewToken(testing::TokenTypeOfLetter(kind), text));
  }
  return tl;
}

// A function over its stack: "abs(" of one value, "twice(" that evaluates
// its raw argument twice, "pi(" without parameters and "none(" that leaves
// nothing.
class TestFunction : public interfaces::Functioner {
 public:
  // The dialect is needed by "twice(" alone, which evaluates its own argument; the others leave it
  // null.
  TestFunction(std::string name, bool raw, int params, Dialect* d = nullptr)
      : name_(std::move(name)), raw_(raw), params_(params), dialect_(d) {}
  // The arguments are recorded before any check, so last shows them for a refused call too.
  // Results go on the stack; "none(" matches no branch and returns success with nothing pushed.
  Error FunctionExecute(const TokenList& params) override {
    last = params;
    if (name_ == "abs(") {
      if (params.Size() != 1) return Error("abs wants one");
      stack_->Push(NewToken(TokenType::NUMBER, utils::FloatToStr(std::fabs(params.Content[0]->AsNumeric()))));
    } else if (name_ == "twice(") {
      // A raw function receives its tokens unevaluated, so SetEntity must have been called before
      // this line. For 2+1 the argument evaluates to 3 and the pushed result is 6.
      auto [v, err] = dialect_->ParseTokensForResult(*ent_, params);
      if (err) return err;
      stack_->Push(NewToken(TokenType::NUMBER, utils::FloatToStr(2 * v->AsNumeric())));
    } else if (name_ == "pi(") {
      stack_->Push(NewToken(TokenType::NUMBER, "3"));
    }
    return {};
  }
  // The length of this list is the declared number of parameters. With none, as for "pi(", the
  // evaluator does not ask for a bracket after the name.
  std::vector<TokenType> FunctionParams() override { return std::vector<TokenType>(params_, TokenType::NUMBER); }
  std::string GetName() override { return name_; }
  bool GetRaw() override { return raw_; }
  types::TokenListPtr GetStack() override { return stack_; }
  bool IsHidden() override { return false; }
  bool IsQuery() override { return false; }
  void SetEntity(interfaces::Interpretable* ent) override { ent_ = ent; }
  void SetQuery(bool) override {}
  std::pair<bool, Error> ValidateParams() override { return {true, {}}; }
  TokenList last;

 private:
  std::string name_;
  bool raw_;
  int params_;
  Dialect* dialect_;
  interfaces::Interpretable* ent_ = nullptr;
  types::TokenListPtr stack_ = std::make_shared<TokenList>();
};

struct EvalCase {
  const char* expr;
  std::string want = "";  // "TYPE:text"; "none" for no value
  std::string err = "";
};

class Evaluator : public ::testing::Test {
 protected:
  // The functions are registered under lower-case names, while the test expressions call them in
  // upper case. abs stays a member so that a test can look at the arguments it last received.
  Evaluator() {
    d.AddFunction("abs(", abs);
    d.AddFunction("twice(", std::make_shared<TestFunction>("twice(", true, 1, &d));
    d.AddFunction("pi(", std::make_shared<TestFunction>("pi(", false, 0));
    d.AddFunction("none(", std::make_shared<TestFunction>("none(", false, 0));
  }
  // Turns the result into one comparable text such as "NUMBER:14". A null token becomes "none",
  // which differs from the "UNKNOWN:" of an empty token.
  std::string Eval(const TokenList& tl, std::string* err) {
    auto [v, e] = d.ParseTokensForResult(ent, tl);
    *err = e.Text();
    if (!v) return "none";
    return testing::TypeName(v->Type) + ":" + v->Content;
  }
  void Run(std::initializer_list<EvalCase> cases) {
    for (const auto& c : cases) {
      std::string err;
      // Shortens the expression for failure messages, since the nesting tests build thousands of
      // items; the evaluation below still gets the full text.
      const std::string expr = std::string(c.expr).substr(0, 60);
      const std::string got = Eval(Toks(c.expr), &err);
      EXPECT_EQ(err, c.err) << expr;
      // With an expected error, want is ignored and the value must be an empty UNKNOWN token, not
      // null.
      if (c.err.empty()) {
        EXPECT_EQ(got, c.want) << expr;
      } else {
        EXPECT_EQ(got, "UNKNOWN:") << expr << ": an empty token beside an error";
      }
    }
  }

  Dialect d;
  testing::VarInterp ent{d};
  std::shared_ptr<TestFunction> abs = std::make_shared<TestFunction>("abs(", false, 1);
};

// Operators of equal rank run from the left: 2^3^2 is 8^2 = 64. The % binds weaker than +, so 7 %
// 3 + 1 is 7 % 4 = 3, and its result takes the sign of the left operand. Two values side by side,
// or with a comma between them, are added. A divisor of 0.5 counts as zero for %.
TEST_F(Evaluator, ArithmeticAndPriorities) {
  Run({
      {.expr = "N:2 O:+ N:3 O:* N:4", .want = "NUMBER:14"},
      {.expr = "N:2 O:^ N:3 O:^ N:2", .want = "NUMBER:64"},
      {.expr = "N:10 O:- N:2 O:- N:3", .want = "NUMBER:5"},
      {.expr = "O:- N:5", .want = "NUMBER:-5"},
      {.expr = "N:1 N:2", .want = "NUMBER:3"},
      {.expr = "S:AB S:CD", .want = "STRING:ABCD"},
      {.expr = "N:1 P:, N:2", .want = "NUMBER:3"},
      {.expr = "N:2 B:( N:3 E:)", .err = "Syntax Error"},
      {.expr = "N:7 O:/ N:0", .err = "DIVIDE BY ZERO ERROR"},
      {.expr = "N:7 O:% N:0.5", .err = "DIVIDE BY ZERO ERROR"},
      {.expr = "N:7 O:% N:3", .want = "NUMBER:1"},
      {.expr = "N:-7 O:% N:3", .want = "NUMBER:-1"},
      {.expr = "N:7 O:% N:3 O:+ N:1", .want = "NUMBER:3"},
      {.expr = "N:1e30 O:% N:7", .want = "NUMBER:" + utils::FloatToStr(std::fmod(1e30, 7))},
      {.expr = "N:-922337203685477580 O:% N:-1", .want = "NUMBER:0"},
      {.expr = "N:1 O:+", .err = "Syntax Error"},
      {.expr = "B:( N:1 O:+ N:2", .err = "O_o"},
      {.expr = "B:( E:)", .want = "UNKNOWN:"},
      {.expr = "K:PRINT", .want = "none"},
      {.expr = "", .want = "UNKNOWN:"},
  });
}

// Minus removes each occurrence, so HELLO - L gives HEO, and subtracting an empty text changes
// nothing. Repetition works with the count on either side and drops its fraction, so 0.5 gives an
// empty text. Large counts end in an error before a huge string is built.
TEST_F(Evaluator, TextOperations) {
  Run({
      {.expr = "S:HELLO O:- S:L", .want = "STRING:HEO"},
      {.expr = "S:AB O:* N:3", .want = "STRING:ABABAB"},
      {.expr = "N:3 O:* S:AB", .want = "STRING:ABABAB"},
      {.expr = "S:AB O:* N:0.5", .want = "STRING:"},
      {.expr = "S:AB O:/ N:2", .want = "STRING:"},
      {.expr = "S:AB O:/ S:C", .want = "INTEGER:0"},
      {.expr = "S:AB O:* S:C", .err = "Syntax Error"},
      {.expr = "S:AB O:* N:1e300", .err = "STRING TOO LONG"},
      {.expr = "S:AB O:* N:40000", .err = "STRING TOO LONG"},
      {.expr = "S:A O:- S:", .want = "STRING:A"},
  });
}

// One text operand makes the comparison textual: 10 < "9" holds because "1" sorts before "9",
// while 10 < 9 as numbers does not. The words and, or and xor work on bits, so 5 and 3 give 1, 7
// and 6; not yields just 0 or 1.
TEST_F(Evaluator, ComparisonsAndLogic) {
  Run({
      {.expr = "N:10 C:< S:9", .want = "BOOLEAN:1"},
      {.expr = "N:10 C:< N:9", .want = "BOOLEAN:0"},
      {.expr = "N:3 C:>= N:3", .want = "BOOLEAN:1"},
      {.expr = "N:3 A:= N:3", .want = "BOOLEAN:1"},
      {.expr = "N:3 C:<> N:3", .err = "Syntax Error"},
      {.expr = "N:5 L:and N:3", .want = "NUMBER:1"},
      {.expr = "N:5 L:or N:3", .want = "NUMBER:7"},
      {.expr = "N:5 L:xor N:3", .want = "NUMBER:6"},
      {.expr = "L:not N:0", .want = "NUMBER:1"},
      {.expr = "L:not S:X", .want = "NUMBER:0"},
      {.expr = "L:not V:A A:= V:B", .err = "Syntax Error"},
      {.expr = "N:1 A:= N:1 L:and L:not N:0", .want = "NUMBER:1"},
      {.expr = "N:-5 A:= O:- N:5", .want = "BOOLEAN:1"},
      {.expr = "N:1e300 L:and N:1", .want = "NUMBER:1"},
  });
}

// An unset variable reads as an empty text if its name ends in $, else as 0. The index is an
// expression of its own: B(1+1)+1 reads element 2, which holds 9, and gives 10.
TEST_F(Evaluator, VariablesAndFunctions) {
  ASSERT_OK(ent.Handle("a").SetContentScalar("4"));
  ASSERT_OK(ent.Handle("s$").SetContentScalar("hi"));
  types::Variable arr = ent.Handle("b");
  // Switches this handle to the array, so the two writes below set elements and not the scalar b.
  arr.Context = types::VarDriverContext::Array;
  ASSERT_OK(arr.SetContentByIndex(10, 65535, {2}, "9"));
  ASSERT_OK(arr.SetContentByIndex(10, 65535, {0}, "1"));
  Run({
      {.expr = "V:A O:* N:2", .want = "NUMBER:8"},
      {.expr = "V:S$", .want = "STRING:hi"},
      {.expr = "V:NAME$", .want = "STRING:"},
      {.expr = "V:N", .want = "NUMBER:0"},
      {.expr = "V:B B:( N:1 O:+ N:1 E:) O:+ N:1", .want = "NUMBER:10"},
      {.expr = "V:B", .want = "NUMBER:1"},
      {.expr = "F:ABS( B:( N:-3 E:)", .want = "NUMBER:3"},
      {.expr = "F:ABS( B:( P:, P:, N:-3 E:)", .want = "NUMBER:3"},
      {.expr = "F:TWICE( B:( N:2 O:+ N:1 E:) O:+ N:1", .want = "NUMBER:7"},
      {.expr = "F:PI( O:+ N:1", .want = "NUMBER:4"},
      {.expr = "F:NONE( O:+ N:1", .err = "Syntax Error"},
      {.expr = "F:ABS(", .err = "abs( requires params (size)"},
      {.expr = "F:ABS( N:3", .err = "abs( requires params: 3"},
      {.expr = "F:NOPE(", .err = "unknown function: NOPE("},
      {.expr = "F:ABS( B:( N:1 P:, N:2 E:)", .err = "abs wants one"},
  });
  // The last case passed 1 and 2, so the size of 2 shows that the comma is not handed to the
  // function.
  EXPECT_EQ(abs->last.Size(), 2);
  // With assumeLow on, a bare B read element 0 and gave 1 above; with it off the missing index is
  // an error.
  ent.assumeLow = false;
  Run({{.expr = "V:B", .err = "b requires index"}});
}

// Deep nesting ends with an error instead of exhausting the stack.
TEST_F(Evaluator, DepthIsLimited) {
  // The strings are locals because EvalCase stores a bare pointer, which has to stay valid until
  // Run returns.
  std::string deep;
  for (int i = 0; i < 10000; ++i) deep += "B:( ";
  deep += "N:1";
  for (int i = 0; i < 10000; ++i) deep += " E:)";
  Run({{.expr = deep.c_str(), .err = "FORMULA TOO COMPLEX"}});
  // Thirty levels must still work, which keeps the limit from being set so low that ordinary
  // nesting fails.
  std::string ok;
  for (int i = 0; i < 30; ++i) ok += "B:( ";
  ok += "N:1";
  for (int i = 0; i < 30; ++i) ok += " E:)";
  Run({{.expr = ok.c_str(), .want = "NUMBER:1"}});
  // Calls nest through a different path than plain brackets, so they need their own check. Each
  // level opens one bracket token after the function name, and hence needs one closing token.
  std::string calls;
  for (int i = 0; i < 2000; ++i) calls += "F:ABS( B:( ";
  calls += "N:1";
  for (int i = 0; i < 2000; ++i) calls += " E:)";
  Run({{.expr = calls.c_str(), .err = "FORMULA TOO COMPLEX"}});
}

}  // namespace
}  // namespace kestrodyn::dialect
