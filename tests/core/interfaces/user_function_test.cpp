/*
 * Checks how a user-defined function, a parameter list plus an expression body, is evaluated
 * against an interpreter. FunctionHost supplies just enough of one: Evaluate opens a frame through
 * Call, hands the body with its parameters replaced to ParseTokensForResult, and leaves through
 * Return. The host records the tokens it was given and the stack depth at that moment, so the
 * tests can compare the substituted expression, the frame and the restored program counter.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/interfaces/call_stack.h"
#include "core/interfaces/maf_map.h"
#include "core/memory/memory_map.h"
#include "core/types/var_manager_msbin.h"
#include "core/types/variable.h"
#include "interpretable_stub.h"
#include "support/assert_ok.h"

namespace kestrodyn::interfaces {
namespace {

using types::NewToken;
using types::TokenType;

// What a user function needs of its interpreter: the run state, the two
// program counters, call frames, a local store and an evaluator that records
// what it is given.
class FunctionHost : public testing::InterpretableStub {
 public:
  types::EntityState state = types::EntityState::RUNNING;
  // SubIndex starts at 2 so that a return that resets it to 0 can be told from a counter nobody
  // touched.
  CodeRefPtr pc =
      std::make_shared<types::CodeRef>(types::CodeRef{.Line = 20, .Statement = 1, .Token = 4, .SubIndex = 2});
  CodeRefPtr lpc = std::make_shared<types::CodeRef>(types::CodeRef{.Line = 0, .Statement = 0, .Token = 1});
  CallStack stack;
  std::shared_ptr<types::VarManager> local;
  std::vector<std::string> evaluated;  // each evaluation's tokens as TYPE:content
  // -1 means that nothing has been evaluated yet; a real depth is 0 or more.
  int depthWhileEvaluating = -1;

  types::EntityState GetState() override { return state; }
  const CodeRefPtr& GetPC() override { return pc; }
  const CodeRefPtr& GetLPC() override { return lpc; }
  void SetPC(CodeRefPtr p) override { pc = std::move(p); }
  void SetLPC(CodeRefPtr p) override { lpc = std::move(p); }
  types::Algorithm GetCode() override { return types::Algorithm(); }
  types::Algorithm GetDirectAlgorithm() override { return types::Algorithm(); }
  types::TokenListPtr GetTokenStack() override { return nullptr; }
  std::shared_ptr<Dialecter> GetDialect() override { return nullptr; }
  const std::shared_ptr<types::VarManager>& GetLocal() override { return local; }

  // Saves the active counter in a new frame and then moves it to the target. The state picks the
  // counter: pc when RUNNING, lpc otherwise. Return makes the same choice, so the state must not
  // change between the two, or the saved position lands in the wrong counter.
  void Call(types::CodeRef target, std::shared_ptr<types::Algorithm> code, types::EntityState, bool,
            const std::string& prefix, const types::TokenList& stackstate, std::shared_ptr<Dialecter>) override {
    auto e = std::make_shared<StackEntry>();
    CodeRefPtr& counter = state == types::EntityState::RUNNING ? pc : lpc;
    // A copy of the position, not the shared pointer, so the frame keeps its values whatever
    // happens to the counter object later.
    e->PC = std::make_shared<types::CodeRef>(*counter);
    e->Code = std::move(code);
    e->VarPrefix = prefix;
    e->TokenStack = std::make_shared<types::TokenList>(stackstate);
    stack.Push(e);
    target.SubIndex = -66;
    // counter is a reference, so this replaces pc or lpc itself; the old CodeRef object stays as
    // it was for anyone still holding it.
    counter = std::make_shared<types::CodeRef>(target);
  }
  Error Return(bool) override {
    // An empty stack gives an error and leaves both counters alone.
    const Result<std::shared_ptr<StackEntry>> e = stack.Pop();
    if (!e) return Error("Attempt to return when not in subroutine/function");
    (state == types::EntityState::RUNNING ? pc : lpc) = (*e)->PC;
    return {};
  }
  // Computes nothing: it writes the tokens down as text, such as "NUMBER:3 OPERATOR:* NUMBER:2",
  // and answers with a fixed 42, so a 42 in a result shows that it came from here. An empty list
  // still adds one entry, the empty string.
  types::TokenPtr ParseTokensForResult(const types::TokenList& tokens) override {
    EXPECT_TRUE(tokens.IsOpen());
    std::string seen;
    for (const types::TokenPtr& t : tokens.Content)
      seen += (seen.empty() ? "" : " ") + types::String(t->Type) + ":" + t->Content;
    evaluated.push_back(seen);
    depthWhileEvaluating = stack.Size();
    return NewToken(TokenType::NUMBER, "42");
  }
};

MultiArgumentFunction Fn(std::vector<std::string> params, std::vector<types::TokenPtr> body) {
  MultiArgumentFunction f;
  for (const std::string& p : params) f.Arguments.Push(NewToken(TokenType::VARIABLE, p));
  f.Expression.Content = std::move(body);
  return f;
}

types::TokenList Args(std::vector<types::TokenPtr> args) {
  types::TokenList l;
  l.Content = std::move(args);
  return l;
}

// X * 2
MultiArgumentFunction Double() {
  return Fn({"X"},
            {NewToken(TokenType::VARIABLE, "X"), NewToken(TokenType::OPERATOR, "*"), NewToken(TokenType::NUMBER, "2")});
}

TEST(UserFunction, SubstitutesValuesInACopyOfTheBody) {
  FunctionHost host;
  MafMap maps;
  maps.Put("double", Double());
  const auto [result, err] = maps.Get("double").Evaluate(host, Args({NewToken(TokenType::NUMBER, "3")}));
  ASSERT_OK(err);
  EXPECT_EQ(result->Content, "42");
  EXPECT_EQ(host.evaluated, std::vector<std::string>{"NUMBER:3 OPERATOR:* NUMBER:2"});
  EXPECT_EQ(host.depthWhileEvaluating, 1) << "inside a frame of its own";
  EXPECT_EQ(maps.Get("double").Expression.Content[0]->Type, TokenType::VARIABLE) << "the stored body is unchanged";

  // Back where it was, with SubIndex 0, and the frame gone.
  EXPECT_EQ(*host.pc, (types::CodeRef{.Line = 20, .Statement = 1, .Token = 4, .SubIndex = 0}));
  EXPECT_EQ(host.stack.Size(), 0);
}

TEST(UserFunction, ArgumentsOfEveryKind) {
  std::unique_ptr<memory::MemoryMap> mm = memory::NewMemoryMap();
  auto store = types::NewVarManagerMSBIN(*mm, 1, 0x69, 0x6B, 0x6F, 0x6D, 0x73, types::VarUndefinedResponse::Zero, true);
  store->SetLoBound(0x0900);
  store->SetHiBound(0x9600);
  ASSERT_OK(types::NewVariableP(*store, "a", types::VariableType::Float, "4", false).second);
  FunctionHost host;
  host.local = store;

  // The parameter is x and the body says X, so names are matched without regard to case. Y is no
  // parameter and must reach the evaluator as a variable.
  const MultiArgumentFunction lower = Fn({"x"}, {NewToken(TokenType::VARIABLE, "X"), NewToken(TokenType::OPERATOR, "+"),
                                                 NewToken(TokenType::VARIABLE, "Y")});
  // A has the value 4 and B does not exist. A string argument keeps its text but becomes a NUMBER
  // token, and an empty number turns into 0.
  const types::TokenPtr args[] = {NewToken(TokenType::VARIABLE, "A"), NewToken(TokenType::VARIABLE, "B"),
                                  NewToken(TokenType::STRING, "hi"), NewToken(TokenType::NUMBER, "")};
  for (const types::TokenPtr& a : args) ASSERT_OK(lower.Evaluate(host, Args({a})).second);
  EXPECT_EQ(host.evaluated, (std::vector<std::string>{
                                "NUMBER:4 OPERATOR:+ VARIABLE:Y",  // the variable's value, case ignored
                                "NUMBER:0 OPERATOR:+ VARIABLE:Y",  // no such variable
                                "NUMBER:hi OPERATOR:+ VARIABLE:Y",
                                "NUMBER:0 OPERATOR:+ VARIABLE:Y",
                            }));

  // With two parameters of one name, the first argument wins.
  host.evaluated.clear();
  // Both parameters still count towards the expected number of arguments, so two have to be
  // passed.
  const MultiArgumentFunction twice = Fn({"P", "P"}, {NewToken(TokenType::VARIABLE, "P")});
  ASSERT_OK(twice.Evaluate(host, Args({NewToken(TokenType::NUMBER, "1"), NewToken(TokenType::NUMBER, "2")})).second);
  EXPECT_EQ(host.evaluated, std::vector<std::string>{"NUMBER:1"});
}

TEST(UserFunction, WrongArgumentCountChangesNothing) {
  FunctionHost host;
  // Holding the old pointer lets the checks below catch both kinds of change: pc replaced by
  // another object, and the same object altered in place.
  const CodeRefPtr pc = host.pc;
  const auto [result, err] = Double().Evaluate(host, Args({}));
  EXPECT_EQ(err.Text(), "Function expected 1 but got 0");
  // A failure still gives a token, of UNKNOWN type and without content, not a null pointer.
  EXPECT_EQ(result->Type, TokenType::UNKNOWN);
  EXPECT_EQ(result->Content, "");
  EXPECT_EQ(host.pc, pc);
  EXPECT_EQ(*pc, (types::CodeRef{.Line = 20, .Statement = 1, .Token = 4, .SubIndex = 2}));
  EXPECT_EQ(host.stack.Size(), 0);
  EXPECT_TRUE(host.evaluated.empty());

  EXPECT_EQ(
      Double().Evaluate(host, Args({NewToken(TokenType::NUMBER, "1"), NewToken(TokenType::NUMBER, "2")})).second.Text(),
      "Function expected 1 but got 2");
}

TEST(UserFunction, DirectModeAndUnknownNames) {
  FunctionHost host;
  // With this state Call and Return work on lpc instead of pc.
  host.state = types::EntityState::RUNNING_INTERACTIVE;
  // Copied by value: a copied pointer would follow an in-place change and hide it.
  const types::CodeRef pc = *host.pc;
  MafMap maps;
  EXPECT_FALSE(maps.ContainsKey("nope"));
  // An unknown name gives an empty function, not an error: zero parameters match zero arguments,
  // so Evaluate succeeds and the evaluator sees an empty expression, recorded as one empty string.
  const MultiArgumentFunction none = maps.Get("nope");
  EXPECT_EQ(none.Arguments.Size(), 0);
  ASSERT_OK(none.Evaluate(host, Args({})).second);
  EXPECT_EQ(host.evaluated, std::vector<std::string>{""});
  EXPECT_EQ(*host.lpc, (types::CodeRef{.Line = 0, .Statement = 0, .Token = 1}));
  EXPECT_EQ(*host.pc, pc) << "direct mode leaves the program counter alone";
}

TEST(UserFunction, TheStubRefusesWhatADoubleLeavesOut) {
  FunctionHost host;
  // FunctionHost does not override GetSpeed, so the call reaches the base stub, which throws
  // instead of returning a made-up value.
  EXPECT_THROW(host.GetSpeed(), std::logic_error);
}

}  // namespace
}  // namespace kestrodyn::interfaces
