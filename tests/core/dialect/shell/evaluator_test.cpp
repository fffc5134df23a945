// The shell's expression evaluator and its calls.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/interfaces/maf_map.h"
#include "core/types/var_manager.h"
#include "core/types/var_manager_msbin.h"
#include "core/types/variable.h"
#include "shell/shell_fixture.h"
#include "support/assert_ok.h"

namespace kestrodyn::shell::testing {
namespace {

// Evaluates expressions against a small set of variables: x is 2, f is 2.5, t$ is hi, b is 0 and
// q(3) is 7. Expected results in the tests below depend on these values.
class ShellEvaluator : public ShellFixture {
 protected:
  ShellEvaluator() {
    // The shell keeps variables in an Applesoft store, as the statements it wraps make them.
    auto vm = types::NewVarManagerMSBIN(*mm, 0, 0x69, 0x6B, 0x6F, 0x6D, 0x73, types::VarUndefinedResponse::Zero, true);
    vm->SetLoBound(0x0900);
    vm->SetHiBound(0x9600);
    // The store has to be installed before the variables are made, because they are created
    // through GetLocal. Its Zero response is why the unknown zz reads as 0 and zz$ as an empty
    // string.
    real->SetLocal(vm);
    auto& store = *real->GetLocal();
    EXPECT_FALSE(types::NewVariableP(store, "x", types::VariableType::Float, "2", true).second);
    EXPECT_FALSE(types::NewVariableP(store, "f", types::VariableType::Float, "2.50", true).second);
    EXPECT_FALSE(types::NewVariableP(store, "t$", types::VariableType::String, "hi", true).second);
    EXPECT_FALSE(types::NewVariableP(store, "b", types::VariableType::Float, "0", true).second);
    EXPECT_FALSE(types::NewVariablePA(store, "q", types::VariableType::Float, "0", true, {10}).second);
    auto q = store.Get("q");
    EXPECT_OK(q->SetContentByIndex(10, 65535, {3}, "7"));
  }
  // "TYPE:text", or the error's text.
  std::string Value(const std::string& expression) {
    auto [v, err] = Eval(expression);
    if (err) {
      // A failed evaluation must still hand back a token, and it must be an empty UNKNOWN, so each
      // error row also checks that no partial result comes out. UNKNOWN without an error is a
      // different outcome: the evaluator stopped quietly, as for "1 +".
      EXPECT_EQ(v->Type, TokenType::UNKNOWN);
      EXPECT_EQ(v->Content, "");
      return "error: " + err.Text();
    }
    return Name(v->Type) + ":" + v->Content;
  }
  // Skips the tokenizer, so a test can build the sequence by hand. Unlike the text version, it
  // doesn't check the token that comes with an error.
  std::string Value(const TokenList& tokens) {
    auto [v, err] = shell->ParseTokensForResult(*ent, tokens);
    return err ? "error: " + err.Text() : Name(v->Type) + ":" + v->Content;
  }
  static std::string Name(TokenType t) { return t == TokenType::UNKNOWN ? "UNKNOWN" : types::String(t); }
};

struct Case {
  const char* expression;
  const char* want;
};

// Repeated operators go left to right: 2 ^ 3 ^ 2 is 8 ^ 2, or 64. Comparison goes before %, so 7 %
// 2 = 1 first turns 2 = 1 into 0 and then divides by zero. The row 10 % 3 + 1 gives 2 in either
// order, so it doesn't settle which goes first. Not goes before +, so not 1 + 1 is 0 + 1. Two
// values side by side are added or joined: 1 2 is 3.
TEST_F(ShellEvaluator, Table) {
  // The % operator cuts both sides to whole numbers: 7.9 % 2.5 is 7 % 2, or 1, and 0.5 becomes a
  // zero divisor. A number against a string is compared as text, so 10 < "9" holds because the
  // character 1 sorts before 9. And and or give 1 or 0, while xor works on bits: 5 xor 3 is 101
  // against 011, or 6. In substr("hello",,2) the 2 acts as the start, not as the length.
  const Case cases[] = {
      {"", "UNKNOWN:"},
      {"2 + 3 * 4", "NUMBER:14"},
      {"(2 + 3) * 4", "NUMBER:20"},
      {"2 ^ 3 ^ 2", "NUMBER:64"},
      {"10 - 2 - 3", "NUMBER:5"},
      {"10 % 3 + 1", "NUMBER:2"},
      {"7 % 2 = 1", "error: DIVIDE BY ZERO ERROR"},
      {"7 / 2", "NUMBER:3.5"},
      {"1 / 0", "error: DIVIDE BY ZERO ERROR"},
      {"7.9 % 2.5", "NUMBER:1"},
      {"-7 % 2", "NUMBER:-1"},
      {"7 % -1", "NUMBER:0"},
      {"7 % 0.5", "error: DIVIDE BY ZERO ERROR"},
      {"3-5", "NUMBER:-2"},
      {"5 - x", "NUMBER:3"},
      {"- x", "NUMBER:-2"},
      {"1 2", "NUMBER:3"},
      {"2.5 * 4", "NUMBER:10"},
      {"1 / 2", "NUMBER:0.5"},
      {"1e21 * 1", "NUMBER:1000000000000000000000"},
      // Numbers as their shortest text reads back: a negative zero stays, a result past the doubles reads as 0.
      {"0 * -1", "NUMBER:-0"},
      {"0 * -1 + 0", "NUMBER:0"},
      {"1e308 * 10", "NUMBER:0"},
      {"1e308 * 10 - 1", "NUMBER:-1"},
      {"1e308 * 10 > 5", "NUMBER:0"},
      {"(1e308 * 10) and 1", "NUMBER:0"},
      {"0.1 + 0.2", "NUMBER:0.30000000000000004"},
      {R"("a" + 0.1 + 0.2)", "STRING:a0.10.2"},
      {"3.50", "NUMBER:3.5"},
      {"1E2", "NUMBER:100"},
      {R"("ab" "cd")", "STRING:abcd"},
      {R"("ab" + 1)", "STRING:ab1"},
      {R"("ab" * 3)", "STRING:ababab"},
      {R"(3 * "ab")", "STRING:ababab"},
      {R"("ab" * 0)", "STRING:"},
      {R"("a" * "b")", "UNKNOWN:"},
      {R"("ab" / 2)", "INTEGER:0"},
      {R"(3 / "ab")", "INTEGER:0"},
      {R"("a" + "b" - "c")", "STRING:ab"},
      {R"("c" - ("a" + "b"))", "STRING:"},
      {R"("b" > "a")", "NUMBER:1"},
      {"10 < 9", "NUMBER:0"},
      {R"(10 < "9")", "NUMBER:1"},
      {"x = 2", "NUMBER:1"},
      {"x <> 2", "NUMBER:0"},
      {"x >= 3", "NUMBER:0"},
      {"x =< 2", "NUMBER:1"},
      {"x = -x", "NUMBER:0"},
      {"not 0", "NUMBER:1"},
      {"not 5", "NUMBER:0"},
      {R"(not "x")", "NUMBER:0"},
      {"1 and 0", "NUMBER:0"},
      {"0 or 2", "NUMBER:1"},
      {"5 xor 3", "NUMBER:6"},
      {"not 1 + 1", "NUMBER:1"},
      {"x and not b", "NUMBER:1"},
      {"0.5 and 1", "NUMBER:0"},
      {"zz", "NUMBER:0"},
      {"zz$", "STRING:"},
      {"zz(5) + 1", "NUMBER:1"},
      {"q(3) + 1", "NUMBER:8"},
      {"q(3)", "NUMBER:7"},
      {"f", "NUMBER:2.5"},
      {"t$", "STRING:hi"},
      {"(1 + 2", "error: SYNTAX ERROR"},
      {"1 +", "UNKNOWN:"},
      {"1 & 2", "UNKNOWN:"},
      {"2 (3)", "UNKNOWN:"},
      {")", "UNKNOWN:"},
      {",", "UNKNOWN:"},
      {"not", "UNKNOWN:"},
      // A failure inside fails the whole.
      {"(1 / 0) + 1", "error: DIVIDE BY ZERO ERROR"},
      {"length(1 / 0)", "error: DIVIDE BY ZERO ERROR"},
      // Bounds.
      {R"("ab" * 40000)", "error: STRING TOO LONG"},
      {"1e20 % 7", "error: ILLEGAL QUANTITY ERROR"},
      {"7 % -1e20", "error: ILLEGAL QUANTITY ERROR"},
      {"-9223372036854775807 % 2", "error: ILLEGAL QUANTITY ERROR"},
      // Calls.
      {R"(substr("hello", 2, 3))", "STRING:ell"},
      {R"(length(substr("hello", 2, 3)))", "NUMBER:3"},
      {R"(substr("hello",,2))", "STRING:ello"},
      {"abs()", "error: Function ABS expects at least 1 parameter(s)."},
      {"abs(-3) abs(-4)", "NUMBER:7"},
      {"fre(-2)", "NUMBER:2"},
      {"left(1)", "error: Function LEFT$ expects at least 2 parameter(s)."},
      {"system.uptime{} + 1", "NUMBER:43"},
  };
  for (const Case& c : cases) EXPECT_EQ(Value(c.expression), c.want) << c.expression;
}

// Sixty brackets pass and seventy fail, so the limit lies between them; the test doesn't pin it
// further. The argument of abs( is held to it too, and 10000 levels must end in the same error
// instead of using up the call stack.
TEST_F(ShellEvaluator, NestingIsBounded) {
  auto nest = [](int n) { return std::string(static_cast<size_t>(n), '(') + "1" + std::string(static_cast<size_t>(n), ')'); };
  EXPECT_EQ(Value(nest(60)), "NUMBER:1");
  EXPECT_EQ(Value(nest(70)), "error: FORMULA TOO COMPLEX");
  EXPECT_EQ(Value("abs(" + nest(70) + ")"), "error: FORMULA TOO COMPLEX");
  EXPECT_EQ(Value(nest(10000)), "error: FORMULA TOO COMPLEX");
  auto repeat = [](int n) { return R"("a" * )" + std::to_string(n); };
  // A string may have up to 65535 characters, and one more fails. The table's "ab" * 40000 would
  // need 80000.
  EXPECT_EQ(Value(repeat(65535)).size(), std::string("STRING:").size() + 65535);
  EXPECT_EQ(Value(repeat(65536)), "error: STRING TOO LONG");
}

TEST_F(ShellEvaluator, ArgumentsOfCalls) {
  ASSERT_EQ(Value(R"(length(substr("hello", 2, 3)))"), "NUMBER:3");
  // The log gives the order of the calls: the inner substr runs first, with three evaluated
  // arguments and no commas, and its result ell becomes the argument of length.
  EXPECT_EQ(log->lines, (std::vector<std::string>{R"(StandardFunctionMIDDollar: "hello" 2 3)",
                                                   R"(StandardFunctionLEN: "ell")"}));
  // A function that takes nothing consumes nothing after its token.
  auto now = std::make_shared<RecFunction>("now", log);
  now->noParams = true;
  now->MinParams = 0;
  now->compute = [](const TokenList&) { return Num(7); };
  shell->AddFunction("now(", now);
  // The call yields 7 and leaves the 5 unread, so the evaluator meets two values side by side and
  // adds them, 7 + 5.
  EXPECT_EQ(Value("now(5)"), "NUMBER:12");
  // A raw function gets the pieces themselves, a "," between them.
  auto raw = std::make_shared<RecFunction>("raw", log);
  raw->Raw = true;
  shell->AddFunction("raw(", raw);
  log->lines.clear();
  Value("raw(1 + 2, x)");
  EXPECT_EQ(log->lines, std::vector<std::string>{"raw: 1 + 2 , x"});
}

// A store of expression variables, each holding its expression's text.
class Expressions : public types::VarManager {
 public:
  explicit Expressions(memory::MemoryMap& mm) : mm_(mm) {}
  std::map<std::string, std::string> texts;
  // Contains, ContainsKey, Exists and the two value getters read texts. Creating or setting a
  // variable does nothing and reports success, so a test has to fill texts directly.
  int64_t CleanStrings() override { return 0; }
  void Clear() override {}
  bool Contains(const std::string& n) override { return texts.contains(n); }
  bool ContainsKey(const std::string& n) override { return texts.contains(n); }
  Error Create(const std::string&, types::VariableType, const types::VariableValue&) override { return {}; }
  Error CreateIndexed(const std::string&, types::VariableType, const std::vector<int64_t>&,
                      const types::VariableValue&) override {
    return {};
  }
  Error CreateString(const std::string&, const std::string&) override { return {}; }
  Error CreateStringIndexed(const std::string&, const std::vector<int64_t>&, const std::string&) override {
    return {};
  }
  std::vector<int64_t> Dimensions(const std::string&) override { return {}; }
  bool Exists(const std::string& n) override { return texts.contains(n); }
  bool ExistsIndexed(const std::string&) override { return false; }
  // Hands out an Expression variable for whatever name is asked, held in texts or not. Map points
  // back to this store, so the variable must not use it after the store is gone. Only arr has
  // AssumeLowIndex off, which makes using it without an index an error.
  std::shared_ptr<types::Variable> Get(const std::string& n) override {
    auto v = std::make_shared<types::Variable>();
    v->Name = n;
    v->Map = this;
    v->Kind = types::VariableType::Expression;
    v->AssumeLowIndex = n != "arr";
    return v;
  }
  types::VarDriver GetDriver() override { return types::VarDriver::Applesoft; }
  int64_t GetFree() override { return 0; }
  int GetIndex() override { return 0; }
  memory::MemoryMap& GetMM() override { return mm_; }
  Result<types::VariableValue> GetValue(const std::string& n) override { return types::VariableValue(texts[n]); }
  Result<types::VariableValue> GetValueIndexed(const std::string& n, const std::vector<int64_t>&) override {
    return types::VariableValue(texts[n]);
  }
  std::vector<std::string> GetVarNames() override { return {}; }
  std::vector<std::string> GetVarNamesIndexed() override { return {}; }
  void Put(const std::string&, const types::Variable&) override {}
  void SetHiBound(int64_t) override {}
  void SetLoBound(int64_t) override {}
  Error SetValue(const std::string&, const types::VariableValue&) override { return {}; }
  Error SetValueIndexed(const std::string&, const std::vector<int64_t>&, const types::VariableValue&) override {
    return {};
  }

 private:
  memory::MemoryMap& mm_;
};

TEST_F(ShellEvaluator, ExpressionVariablesAreEvaluatedAndBounded) {
  auto store = std::make_shared<Expressions>(*mm);
  store->texts["g"] = "2 * 3";
  store->texts["me"] = "me + 1";
  store->texts["bad"] = "1 / 0";
  real->SetLocal(store);
  EXPECT_EQ(Value("g + 1"), "NUMBER:7");
  // The text of me refers to me again, so each evaluation starts another. The limit ends this with
  // the same error as deep brackets.
  EXPECT_EQ(Value("me"), "error: FORMULA TOO COMPLEX");
  EXPECT_EQ(Value("bad"), "error: DIVIDE BY ZERO ERROR");
  store->texts["arr"] = "5";
  EXPECT_EQ(Value("arr"), "error: arr requires index");
}

// The evaluator has no comparison for #. It gives an empty UNKNOWN value and no error, the same as
// 1 & 2 in the table.
TEST_F(ShellEvaluator, UnlistedComparisonEndsQuietly) {
  TokenList l;
  l.Push(NewToken(TokenType::VARIABLE, "x"));
  l.Push(NewToken(TokenType::COMPARITOR, "#"));
  l.Push(Num(2));
  EXPECT_EQ(Value(l), "UNKNOWN:");
}

TEST_F(ShellEvaluator, ExtensionFunctions) {
  auto uptime = Plus("system", "uptime{");
  EXPECT_EQ(Value("system.uptime{}"), "NUMBER:42");
  EXPECT_EQ(shell->CurrentNameSpace, "system");
  EXPECT_EQ(log->lines.back(), "PlusUpTime:  ?") << "asked as a query";
  // The query flag holds just for the call: the log line ends in ? because it was set then, and
  // here it is clear again. The entity stays set.
  EXPECT_FALSE(uptime->IsQuery());
  EXPECT_EQ(uptime->GetEntity(), ent.get());

  auto cp = Plus("system", "pause{");
  cp->MaxParams = 9;
  cp->Raw = true;
  log->lines.clear();
  // The x comes back as a VARIABLE token and not as its value 2, since a raw function gets its
  // arguments unevaluated.
  EXPECT_EQ(Value("system.pause{1, x}"), "VARIABLE:x") << "what it left on top of its stack";
  EXPECT_EQ(log->lines, std::vector<std::string>{"PlusPause: 1 , x ?"});
  EXPECT_EQ(shell->CurrentNameSpace, "system");

  // Failed lookups end in three ways: a name without a dot is an error, an unregistered name with
  // a dot ends quietly with UNKNOWN, and an unknown plain function is an error that quotes the
  // name as written.
  TokenList undotted;
  undotted.Push(NewToken(TokenType::PLUSFUNCTION, "nodot{"));
  EXPECT_EQ(Value(undotted), "error: UNDEFINED FUNCTION");
  TokenList unknown;
  unknown.Push(NewToken(TokenType::PLUSFUNCTION, "no.such{"));
  unknown.Push(NewToken(TokenType::CBRACKET, "}"));
  EXPECT_EQ(Value(unknown), "UNKNOWN:");
  TokenList missing;
  missing.Push(NewToken(TokenType::FUNCTION, "NOPE("));
  EXPECT_EQ(Value(missing), "error: unknown function: NOPE(");
}

TEST_F(ShellEvaluator, UserFunctions) {
  // The body is stored as tokens and worked out at the call. The store has no y and would read it
  // as 0, so 9 for sq(3) shows that the argument was bound.
  interfaces::MultiArgumentFunction sq;
  sq.Arguments.Push(NewToken(TokenType::VARIABLE, "y"));
  sq.Expression = *shell->Tokenize(runestring::Cast("y * y"));
  real->SetMultiArgFunc("sq", sq);
  interfaces::MultiArgumentFunction seven;
  seven.Expression = *shell->Tokenize(runestring::Cast("3 + 4"));
  real->SetMultiArgFunc("seven", seven);

  auto call = [&](std::initializer_list<TokenPtr> rest) {
    TokenList l;
    l.Push(NewToken(TokenType::KEYWORD, "FN"));
    for (const auto& t : rest) l.Push(t);
    return Value(l);
  };
  auto open = [] { return NewToken(TokenType::OBRACKET, "("); };
  auto close = [] { return NewToken(TokenType::CBRACKET, ")"); };
  auto var = [](const char* n) { return NewToken(TokenType::VARIABLE, n); };
  // Case doesn't matter in the name: SQ finds sq, and the error for Nope says nope.
  EXPECT_EQ(call({var("SQ"), open(), Num(3), close()}), "NUMBER:9");
  EXPECT_EQ(call({var("sq"), open(), var("x"), close()}), "NUMBER:4");
  EXPECT_EQ(call({var("seven")}), "NUMBER:7");
  EXPECT_EQ(call({}), "error: unknown user function: ");
  EXPECT_EQ(call({var("Nope")}), "error: unknown user function: nope");
  // With nothing after the name the error ends in (size); otherwise it quotes the token found
  // where the bracket should be, here 3.
  EXPECT_EQ(call({var("sq")}), "error: sq requires params (size)");
  EXPECT_EQ(call({var("sq"), Num(3)}), "error: sq requires params: 3");
  EXPECT_EQ(call({var("sq"), open(), Num(1), Num(2), close()}), "NUMBER:9") << "1 2 is one argument, 3";
  // The comma makes these two arguments, one more than the single parameter y.
  EXPECT_EQ(call({var("sq"), open(), Num(1), NewToken(TokenType::SEPARATOR, ","), Num(2), close()}),
            "error: Function expected 1 but got 2");
}

}  // namespace
}  // namespace kestrodyn::shell::testing
