// Direct execution, line parsing, the cost charge, and the command and
// function bases.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "core/dialect/command.h"
#include "core/dialect/core_function.h"
#include "core/dialect/token_classes.h"
#include "core/types/entity_state.h"
#include "dialect_test_util.h"
#include "support/assert_ok.h"

namespace kestrodyn::dialect {
namespace {

using ::testing::ElementsAre;
using types::EntityState;
using types::NewToken;
using types::TokenList;
using types::TokenType;

// An interpreter that keeps its programs, state and waits, evaluates
// through the dialect and splits as the base does.
class DirectInterp : public testing::VarInterp {
 public:
  // The dialect is kept by reference, so it must outlive the interpreter; the fixture declares d
  // before ent, which gives that order.
  explicit DirectInterp(Dialect& d) : VarInterp(d), d_(d) {}
  bool IsDebug() override { return false; }
  // RUNNING_INTERACTIVE does not count as running here, so a typed line and a program run differ
  // for code that asks before halting.
  bool IsRunning() override { return state == EntityState::RUNNING; }
  // Records the wait instead of sleeping, which lets a test compare the exact charges in order.
  void Wait(int64_t ns) override { waits.push_back(ns); }
  types::EntityState GetState() override { return state; }
  void SetState(types::EntityState s) override { state = s; }
  bool HandleError() override { return false; }
  // Leaves the state at STOPPED, so IsRunning is false afterwards and a second exception does not
  // raise the count again.
  Error Halt() override {
    ++halts;
    state = EntityState::STOPPED;
    return {};
  }
  types::Algorithm GetCode() override { return code; }
  types::Algorithm GetDirectAlgorithm() override { return direct; }
  void SetDirectAlgorithm(const types::Algorithm& c) override { direct = c; }
  void SetLPC(interfaces::CodeRefPtr pc) override { lpc = pc; }
  const interfaces::CodeRefPtr& GetLPC() override { return lpc; }
  types::TokenListArray SplitOnToken(const TokenList& tl, const types::Token& tok) override {
    return d_.SplitOnToken(tl, tok);
  }
  types::TokenListArray SplitOnTokenWithBrackets(const TokenList& tl, const types::Token& tok) override {
    return d_.SplitOnToken(tl, tok);
  }
  // Drops the error half of the pair. A caller that has to tell a failed evaluation from a value
  // must ask the dialect itself, as Assign does.
  types::TokenPtr ParseTokensForResult(const TokenList& tl) override { return d_.ParseTokensForResult(*this, tl).first; }

  types::Algorithm code;
  types::Algorithm direct;
  interfaces::CodeRefPtr lpc;
  EntityState state = EntityState::STOPPED;
  std::vector<int64_t> waits;
  int halts = 0;

 private:
  Dialect& d_;
};

// Stores the value of the expression after "=" into the variable.
class Assign : public Command {
 public:
  explicit Assign(Dialect& d) : d_(d) {}
  // Expects the variable at index 0 and "=" at index 1, so the expression starts at 2: for "y=x*2"
  // that is x, * and 2. The returned cost of 0 leaves the charge to the dialect, which the tests
  // see as DefaultCost.
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>&, interfaces::Interpretable& ent,
                                    const TokenList& tokens, std::shared_ptr<types::Algorithm>,
                                    types::CodeRef) override {
    // The cast is unchecked and holds because the tests here run statements with a DirectInterp;
    // another interpreter type would make it undefined behaviour.
    auto& interp = static_cast<DirectInterp&>(ent);
    auto [v, err] = d_.ParseTokensForResult(ent, tokens.SubList(2, tokens.Size()));
    if (err) return {0, err};
    // Lowering the name makes X and x one variable, and matches the lower-case names the tests
    // read back.
    return {0, interp.Handle(Lower(tokens.Content[0]->Content)).SetContentScalar(v->Content)};
  }
  std::string Syntax() override { return "var = expr"; }

 private:
  Dialect& d_;
};

class Failing : public Command {
 public:
  // Reports the failure through the error and a cost of 0, so a charge seen after it must come
  // from the Cost field.
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>&, interfaces::Interpretable&,
                                    const TokenList&, std::shared_ptr<types::Algorithm>, types::CodeRef) override {
    return {0, Error("boom")};
  }
  std::string Syntax() override { return ""; }
};

class Direct : public ::testing::Test {
 protected:
  // A throttle of 100 leaves a cost unscaled, so the waits recorded in these tests equal the costs
  // set here. The cost 7 differs from DefaultCost to show which of the two was charged.
  Direct() {
    testing::AddBasicCommands(d);
    d.DefaultCost = 1250000;
    d.Throttle = 100;
    d.ImpliedAssign = std::make_shared<Assign>(d);
    auto fail = std::make_shared<Failing>();
    fail->Cost = 7;
    d.AddCommand("fail", fail);
    d.GenerateNumericTokens();
  }
  // Hands the whole text over as one statement, with no splitting at colons and no line number
  // handling; those belong to Parse.
  Error Exec(const std::string& text) {
    return d.ExecuteDirectCommand(*d.Tokenize(runestring::Cast(text)), ent, nullptr, nullptr);
  }
  Dialect d;
  DirectInterp ent{d};
};

// Parse stores the typed line under number 999 and points the LPC at it, but runs nothing. The
// test executes the two statements itself, so exactly two waits are recorded: x becomes 5, then y
// becomes 5*2 = 10.
TEST_F(Direct, TypedLineRunsAndChargesEachStatement) {
  ASSERT_OK(d.Parse(ent, "x=5 : y=x*2"));
  EXPECT_EQ(ent.state, EntityState::RUNNING_INTERACTIVE);
  ASSERT_TRUE(ent.lpc);
  EXPECT_EQ(ent.lpc->Line, 999);
  auto [line, ok] = ent.direct.Get(999);
  ASSERT_TRUE(ok);
  ASSERT_EQ(line.size(), 2u);
  for (const auto& st : line) ASSERT_OK(d.ExecuteDirectCommand(st, ent, nullptr, ent.lpc));
  EXPECT_EQ(*ent.Handle("y").GetContentScalar(), "10");
  EXPECT_THAT(ent.waits, ElementsAre(1250000, 1250000));
}

// A lone number and an empty text are accepted without running a command, while the other texts
// are refused before one runs. In both cases nothing may be charged, hence the check for empty
// waits after the loop.
TEST_F(Direct, DispatchAndErrors) {
  struct Case {
    const char* text;
    std::string err = "";
  };
  const Case cases[] = {
      {.text = "10"},
      {.text = "PRINT = 3", .err = "SYNTAX ERROR"},
      {.text = "PRINT (1", .err = "SYNTAX ERROR"},
      {.text = "\"HI\"", .err = "SYNTAX ERROR"},
      {.text = "+", .err = "SYNTAX ERROR"},
      {.text = ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Exec(c.text).Text(), c.err) << c.text;
  EXPECT_TRUE(ent.waits.empty()) << "nothing ran";
  // Without an implied assignment command, a statement that starts with a variable has nothing to
  // run it and becomes a syntax error.
  d.ImpliedAssign = nullptr;
  EXPECT_EQ(Exec("x=1").Text(), "SYNTAX ERROR");
}

// The command's error is not returned to the caller: Exec succeeds, and the failure shows as one
// halt of the running program. The wait of 7 shows that a failed command still costs its own Cost.
TEST_F(Direct, FailingCommandHaltsARunAndStillCharges) {
  ent.state = EntityState::RUNNING;
  EXPECT_OK(Exec("FAIL"));
  EXPECT_EQ(ent.halts, 1);
  EXPECT_THAT(ent.waits, ElementsAre(7));
  d.HandleException(ent, Error("x"));
  EXPECT_EQ(ent.halts, 1) << "stopped: nothing to halt";
}

// In a stored line the empty piece between the two colons becomes REM, so "10 PRINT 1::END" keeps
// three statements. A typed line drops it and keeps two. A number with nothing after it deletes
// that line, and storing leaves the state at STOPPED.
TEST_F(Direct, NumberedLinesAreStoredOrRemoved) {
  ASSERT_OK(d.Parse(ent, "10 PRINT 1::END"));
  EXPECT_EQ(ent.state, EntityState::STOPPED);
  auto [line, ok] = ent.code.Get(10);
  ASSERT_TRUE(ok);
  ASSERT_EQ(line.size(), 3u);
  EXPECT_EQ(TokenListAsString(line[1]), "REM");
  ASSERT_OK(d.Parse(ent, "10"));
  EXPECT_FALSE(ent.code.ContainsKey(10));
  ASSERT_OK(d.Parse(ent, "PRINT 1::END"));
  EXPECT_EQ(ent.direct.Get(999).first.size(), 2u) << "the empty piece is dropped";
}

// The wait is cost * 100 / throttle, so 1250000 at 200 gives 625000. At 3 the exact quotient is
// 41666666.67; the expected 41666664 matches single precision, whose values lie 4 apart at this
// size.
TEST(CostWait, SaturatesAndTruncates) {
  EXPECT_EQ(CostWait(1250000, 100), 1250000);
  EXPECT_EQ(CostWait(1250000, 200), 625000);
  EXPECT_EQ(CostWait(1250000, 3), 41666664);
  EXPECT_EQ(CostWait(1250000, -50), 0);
  // A zero throttle gives the longest wait instead of a division by zero, and a quotient beyond
  // int64_t is capped at the same value. A negative throttle or cost gives 0.
  EXPECT_EQ(CostWait(1250000, 0), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(CostWait(std::numeric_limits<int64_t>::max(), 1e-30f), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(CostWait(-5, 100), 0);
}

// NamedParams and NamedDefaults are matched by index, so both lists need the same length and
// order: "path" defaults to an empty text and "spec" to "*.*".
class Named : public CoreFunction {
 public:
  Named() {
    Name = "CAT";
    Raw = true;
    NamedParams = {"path", "spec"};
    NamedDefaults = {NewToken(TokenType::STRING, ""), NewToken(TokenType::STRING, "*.*")};
  }
};

// Covers the argument count first, then the binding of names. Both limits read 1 after a
// one-argument call on a base that set none, and a call refused for its count leaves the stack
// empty.
TEST_F(Direct, FunctionBaseCountsAndNamedParameters) {
  CoreFunction one;
  one.Name = "F";
  EXPECT_OK(one.FunctionExecute(testing::Toks({"N:1"})));
  EXPECT_EQ(one.MinParams, 1);
  EXPECT_EQ(one.MaxParams, 1);
  CoreFunction two;
  two.Name = "G";
  two.MinParams = 1;
  two.MaxParams = 2;
  EXPECT_EQ(two.FunctionExecute(testing::Toks({"N:1", "N:2", "S:x"})).Text(),
            "Function G expects at most 2 parameter(s).");
  EXPECT_EQ(two.FunctionExecute(TokenList{}).Text(), "Function G expects at least 1 parameter(s).");
  EXPECT_EQ(two.GetStack()->Size(), 0);

  Named cat;
  cat.SetEntity(&ent);
  auto defaults = cat.ParseParams(TokenList{});
  EXPECT_EQ(defaults.at("spec")->Content, "*.*");
  EXPECT_EQ(defaults.at("path")->Content, "");
  ASSERT_OK(ent.Handle("y").SetContentScalar("3"));
  // The comma separates arguments and is not bound itself: a goes to the first name, b to the
  // second.
  auto both = cat.ParseParams(testing::Toks({"S:a", "P:,", "S:b"}));
  EXPECT_EQ(both.at("path")->Content, "a");
  EXPECT_EQ(both.at("spec")->Content, "b");
  auto named = cat.ParseParams(testing::Toks({"V:spec", "A:=", "V:Y"}));
  EXPECT_EQ(named.at("spec")->Type, TokenType::VARIABLE) << "a single token is taken as it stands";
  // With this flag a single token is evaluated too, so V:Y yields the stored 3 instead of the
  // variable token seen just before. Here path is bound twice, first by position to a, then by
  // name.
  cat.EvalSingleParam = true;
  named = cat.ParseParams(testing::Toks({"S:a", "P:,", "V:path", "A:=", "V:Y"}));
  EXPECT_EQ(named.at("path")->Content, "3") << "the later, named form wins";
  // In query mode the argument names what is asked for: its lower-cased name goes to QueryVar and
  // no values are bound.
  cat.SetQuery(true);
  EXPECT_TRUE(cat.ParseParams(testing::Toks({"V:Total"})).empty());
  EXPECT_EQ(cat.QueryVar, "total");
}

// An argument that calls the same extension command does not disturb the
// outer call's values.
class Reentrant : public CoreFunction {
 public:
  Reentrant() {
    Name = "ECHO";
    Raw = true;
    NamedParams = {"v"};
    NamedDefaults = {NewToken(TokenType::STRING, "")};
    EvalSingleParam = true;
  }
  // The base call has to come first, since it binds the arguments that ValueMap is read for. A
  // refused call returns early and leaves no entry in seen.
  Error FunctionExecute(const TokenList& params) override {
    if (Error err = CoreFunction::FunctionExecute(params)) return err;
    seen.push_back(ValueMap.at("v")->Content);
    return {};
  }
  std::vector<std::string> seen;
};

// The outer call evaluates INNER(, which runs the same echo object with "inner" and then yields
// "outer". If the outer call filled the shared ValueMap while still evaluating, the nested run
// could overwrite it; seen must therefore read inner, then outer.
TEST_F(Direct, NamedArgumentsAreBuiltLocally) {
  auto echo = std::make_shared<Reentrant>();
  // Evaluating the argument runs the same object with another value first.
  class Inner : public interfaces::Functioner {
   public:
    explicit Inner(std::shared_ptr<Reentrant> e, interfaces::Interpretable* ent) : e_(std::move(e)), ent_(ent) {}
    Error FunctionExecute(const TokenList&) override {
      e_->SetEntity(ent_);
      e_->FunctionExecute(testing::Toks({"S:inner"}));
      // The value goes on this function's own stack, where the evaluator picks up the result,
      // separate from the stack of echo.
      stack_->Push(NewToken(TokenType::STRING, "outer"));
      return {};
    }
    std::vector<TokenType> FunctionParams() override { return {}; }
    std::string GetName() override { return "inner("; }
    bool GetRaw() override { return false; }
    types::TokenListPtr GetStack() override { return stack_; }
    bool IsHidden() override { return false; }
    bool IsQuery() override { return false; }
    void SetEntity(interfaces::Interpretable*) override {}
    void SetQuery(bool) override {}
    std::pair<bool, Error> ValidateParams() override { return {true, {}}; }

   private:
    std::shared_ptr<Reentrant> e_;
    interfaces::Interpretable* ent_;
    types::TokenListPtr stack_ = std::make_shared<TokenList>();
  };
  d.AddFunction("inner(", std::make_shared<Inner>(echo, &ent));
  echo->SetEntity(&ent);
  ASSERT_OK(echo->FunctionExecute(testing::Toks({"F:INNER("})));
  EXPECT_THAT(echo->seen, ElementsAre("inner", "outer"));
  // The stack holds the outer call's raw token, not its evaluated value, and nothing remains from
  // the nested call.
  EXPECT_EQ(echo->GetStack()->Size(), 1);
  EXPECT_EQ(echo->GetStack()->Content[0]->Content, "INNER(");
}

// The namespace and the name are registered apart but arrive as one token joined by a dot. The
// tokens up to the closing brace are the arguments, and a successful call leaves its namespace
// current.
TEST_F(Direct, ExtensionCommands) {
  auto echo = std::make_shared<Reentrant>();
  d.AddPlusFunction("sys", "echo{", echo);
  TokenList tl;
  tl.Push(NewToken(TokenType::PLUSFUNCTION, "sys.echo{"));
  tl.Push(NewToken(TokenType::STRING, "hi"));
  tl.Push(NewToken(TokenType::CBRACKET, "}"));
  EXPECT_OK(d.ExecuteDirectCommand(tl, ent, nullptr, nullptr));
  EXPECT_THAT(echo->seen, ElementsAre("hi"));
  EXPECT_EQ(d.CurrentNameSpace, "sys");
  // Set to RUNNING so that the failure shows as a halt, because the call itself still returns no
  // error.
  ent.state = EntityState::RUNNING;
  tl.Push(NewToken(TokenType::STRING, "after"));  // balanced, but not ending in the brace
  EXPECT_OK(d.ExecuteDirectCommand(tl, ent, nullptr, nullptr));
  EXPECT_EQ(ent.halts, 1) << "no closing brace";
}

}  // namespace
}  // namespace kestrodyn::dialect
