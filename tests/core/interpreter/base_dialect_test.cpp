// The interpreter driven by the real dialect base: typed lines parsed by the
// base, statements dispatched and charged by it, and user-defined code
// called through the interpreter on the bare base.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dialect/command.h"
#include "core/dialect/dialect.h"
#include "core/dialect/dyna_code.h"
#include "core/dialect/token_classes.h"
#include "core/types/var_manager_msbin.h"
#include "core/types/variable.h"
#include "interpreter/fixture.h"
#include "support/assert_ok.h"

namespace kestrodyn::interpreter::testing {
namespace {

using types::EntityState;
using types::TokenList;
using R = std::pair<int64_t, Error>;
using Run = std::function<Error(interfaces::Interpretable&, const TokenList&, std::shared_ptr<types::Algorithm>)>;

// Turns a callable into a command, so the fixture can define each statement as a lambda.
class Cmd final : public dialect::Command {
 public:
  explicit Cmd(Run run) : run_(std::move(run)) {}
  R Execute(const std::shared_ptr<interfaces::Producable>&, interfaces::Interpretable& ent, const TokenList& tl,
            std::shared_ptr<types::Algorithm> scope, types::CodeRef) override {
    // A cost of 0 leaves the charge to the base, which applies DefaultCost.
    return {0, run_(ent, tl, scope)};
  }
  std::string Syntax() override { return ""; }

 private:
  Run run_;
};

// A base with GOSUB, RETURN, END, MARK (records its value) and assignment
// without a keyword, at the BASICs' default cost.
class BaseDialectTest : public InterpreterFixture {
 protected:
  BaseDialectTest() {
    base->DefaultCost = 1'250'000;
    base->SetThrottle(100);
    // Captures the fixture and is copied into the commands that base holds, so they are usable
    // just as long as the fixture lives.
    auto eval = [this](interfaces::Interpretable& ent, const TokenList& tl) {
      return base->ParseTokensForResult(ent, tl).first;
    };
    // The operand is evaluated, so the target line may be an expression. The current scope is
    // passed on as the code to run and the current state is kept, so the call stays in the same
    // program and mode.
    base->AddCommand("gosub", std::make_shared<Cmd>([eval](auto& ent, const TokenList& tl, auto scope) {
                       ent.Call(types::CodeRef{.Line = eval(ent, tl)->AsInteger()}, scope, ent.GetState(), false, "",
                                TokenList{}, nullptr);
                       return Error();
                     }));
    // Passes on the error from Return, so a RETURN without a call becomes a failing statement.
    base->AddCommand("return",
                     std::make_shared<Cmd>([](auto& ent, const TokenList&, auto) { return ent.Return(true); }));
    base->AddCommand("end", std::make_shared<Cmd>([](auto& ent, const TokenList&, auto) {
                       ent.EndProgram();
                       return Error();
                     }));
    base->AddCommand("mark", std::make_shared<Cmd>([this, eval](auto& ent, const TokenList& tl, auto) {
                       marks.push_back(eval(ent, tl)->Content);
                       return Error();
                     }));
    // The tokens are name, equals sign, expression, so the value starts at index 2: "x=x+1"
    // evaluates "x+1" and stores the result under x.
    base->ImpliedAssign = std::make_shared<Cmd>([this, eval](auto& ent, const TokenList& tl, auto) {
      auto v = eval(ent, tl.SubList(2, tl.Size()));
      return Var(ent, tl.Content[0]->Content).SetContentScalar(v->Content);
    });
    base->GenerateNumericTokens();
  }
  // Each call builds a new interpreter and a new variable store, but on the same base, so the
  // throttle and the commands carry over. A failed creation is reported and gives nullptr.
  std::shared_ptr<Interpreter> MakeBase() {
    auto r = NewInterpreter("main", base, nullptr, *mm, 0, "apple2.yaml", &clock);
    EXPECT_OK(r);
    if (!r.Ok()) return nullptr;
    // The base keeps no variable store of its own; the test gives one.
    vm = types::NewVarManagerMSBIN(*mm, 0, 0x69, 0x6B, 0x6F, 0x6D, 0x73, types::VarUndefinedResponse::Zero, true);
    vm->SetLoBound(0x0900);
    vm->SetHiBound(0x9600);
    (*r)->SetLocal(vm);
    return *r;
  }
  // Builds a handle on a variable by hand. The name is lowered so that X and x meet in one
  // variable. Map is a bare pointer to the interpreter's local store, so the handle must not
  // outlive that store.
  types::Variable Var(interfaces::Interpretable& ent, const std::string& name) {
    types::Variable v;
    v.Name = dialect::Lower(name);
    v.Map = ent.GetLocal().get();
    v.Kind = types::VariableType::Float;
    return v;
  }
  // The time still to wait, measured from the test clock's present. Read it before moving the
  // clock, or the wait comes out shorter.
  int64_t WaitNs(Interpreter& i) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(i.GetWaitUntil() -
                                                                TimePoint(std::chrono::nanoseconds(clock.now)))
        .count();
  }

  std::shared_ptr<dialect::Dialect> base = std::make_shared<dialect::Dialect>();
  std::shared_ptr<types::VarManagerMSBIN> vm;
  std::vector<std::string> marks;
};

TEST_F(BaseDialectTest, TypedLineRunsEachStatementAtDefaultCost) {
  auto i = MakeBase();
  ASSERT_TRUE(i);
  i->Parse("x=5 : y=x*2");
  ASSERT_EQ(i->GetState(), EntityState::RUNNING_INTERACTIVE);
  int64_t charged = 0;
  for (int n = 0; n < 2; ++n) {
    // 50 ms is far more than the 1.25 ms charged per statement, so the wait left by one statement
    // has run out when the next one starts.
    clock.now += 50'000'000;
    i->RunStatementDirect();
    charged += WaitNs(*i);
  }
  EXPECT_EQ(*Var(*i, "y").GetContentScalar(), "10");
  EXPECT_EQ(charged, 2 * base->DefaultCost);
  clock.now += 50'000'000;
  i->RunStatementDirect();
  EXPECT_EQ(i->GetState(), EntityState::STOPPED) << "the direct program ran off its end";
}

TEST_F(BaseDialectTest, WaitsFollowTheThrottle) {
  struct Case {
    float throttle;
    int64_t wantNs;
  };
  // The wait is DefaultCost * 100 / throttle: at 200, 1,250,000 becomes 625,000. At 3 the exact
  // value is 41,666,666.67, but floats of that size lie 4 apart and the result lands on
  // 41,666,664. The last case relies on the one before it, as base is shared and still holds the
  // 3.
  for (const Case c :
       {Case{.throttle = 100, .wantNs = 1'250'000}, Case{.throttle = 200, .wantNs = 625'000},
        Case{.throttle = 3, .wantNs = 41'666'664}, Case{.throttle = 0, .wantNs = 41'666'664} /* 0 keeps the last */}) {
    base->SetThrottle(c.throttle);
    auto i = MakeBase();
    i->Parse("10 MARK 1");
    i->Run(false);
    i->RunStatement();
    EXPECT_EQ(WaitNs(*i), c.wantNs) << c.throttle;
    EXPECT_TRUE(i->IsWaiting());
  }
}

TEST_F(BaseDialectTest, NumberedLinesRunWithSubroutines) {
  auto i = MakeBase();
  for (const char* line : {"10 X=1", "20 GOSUB 100 : MARK X", "30 END", "100 X=X+1 : MARK 0 : RETURN"}) i->Parse(line);
  EXPECT_EQ(i->GetState(), EntityState::STOPPED);
  i->Run(false);
  // The limit of 20 turns ends the loop even if the program does not stop, so a fault shows as a
  // failed check and not as a hang.
  for (int n = 0; n < 20 && i->GetState() == EntityState::RUNNING; ++n) Turn(*i);
  EXPECT_EQ(marks, (std::vector<std::string>{"0", "2"}));
  i->Parse("20");
  EXPECT_FALSE(i->GetCode().ContainsKey(20)) << "a number alone deletes its line";

  // A failing statement goes to the base's error report, which halts the run.
  i->ParseImm("RETURN");
  // No call is open at this point, so Return fails and its error travels through the command to
  // the base.
  EXPECT_EQ(i->GetState(), EntityState::STOPPED);
}

TEST_F(BaseDialectTest, UserCommandRunsAsASubCallOnTheBase) {
  auto i = MakeBase();
  // Parsed by the base, as it runs; the code returns itself (running off its end stops the program).
  base->AddDynaCommand("twice",
                       dialect::NewDynaCodeWithRootDiaS("twice", base->BaseView(), "MARK 1 : MARK 2 : RETURN", false));
  for (const char* line : {"10 MARK 0", "20 TWICE", "30 MARK 3"}) i->Parse(line);
  i->Run(false);
  for (int n = 0; n < 20 && i->GetState() == EntityState::RUNNING; ++n) Turn(*i);
  EXPECT_EQ(marks, (std::vector<std::string>{"0", "1", "2", "3"}));
}

}  // namespace
}  // namespace kestrodyn::interpreter::testing
