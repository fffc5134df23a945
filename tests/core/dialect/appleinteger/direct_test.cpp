// Statements typed and run: output through PRINT, the error lines, what a statement that starts with a number or a
// plus variable does, the pacing and the throttle, the trace, extension commands and a keyword named array.
#include <gtest/gtest.h>

#include <string>

#include "appleinteger_fixture.h"
#include "core/dialect/command.h"
#include "core/dialect/core_function.h"
#include "core/dialect/dyna_code.h"
#include "core/interfaces/command_state.h"
#include "support/assert_ok.h"

namespace kestrodyn::appleinteger::testing {
namespace {

// A typed line and the screen text it should leave. A "|" in the wanted text marks the step to the
// next screen row, whether from a new line or from wrapping at 40 columns; an empty text means
// nothing was printed.
struct LineCase {
  std::string line;
  std::string want;
};

// Results without a separator run together: ASC("A") gives 193 and ASC("") gives 0, hence "1930".
// Statements before a failing one keep their output and those after it don't run, so "PRINT
// 1:PRINT 5/0:PRINT 3" shows 1 and the error but no 3.
TEST_F(AppleIntegerTest, TypedLines) {
  const LineCase cases[] = {
      {.line = "PRINT 1+2", .want = "3"},
      {.line = "PRINT 30000+30000", .want = "60000"},
      {.line = "PRINTX", .want = "0"},
      {.line = "PRINT \"A\";\"B\"", .want = "AB"},
      {.line = "PRINT ASC(\"A\");ASC(\"\")", .want = "1930"},
      {.line = "PRINT 5/0", .want = "*** >32767 ERROR"},
      {.line = "PRINT 10^400", .want = "*** >32767 ERROR"},
      {.line = "PRINT (1", .want = "*** SYNTAX ERROR"},
      {.line = "PRINT 1 2", .want = "*** SYNTAX ERROR"},
      {.line = "PRINT A&B", .want = "*** SYNTAX ERROR"},
      {.line = "PRINT \"AB\"*1E9", .want = "*** STR OVFL ERR"},
      {.line = "PRINT 1:PRINT 5/0:PRINT 3", .want = "1|*** >32767 ERROR"},
      // A statement that begins with a number, a plus variable or an unknown word runs nothing.
      {.line = "5", .want = ""},
      {.line = "PRINT 1:2", .want = "1|*** SYNTAX ERROR"},
      {.line = "X@ = 1", .want = "*** SYNTAX ERROR"},
      {.line = "PRINT SCRN(1)", .want = "*** FUNCTION SCRN EXPECTS AT LEAST 2 PAR|AMETER(S)."},
      {.line = "THEN", .want = "*** SYNTAX ERROR"},
      {.line = "IN#3", .want = ""},
  };
  for (const LineCase& c : cases) EXPECT_EQ(Output(c.line), c.want) << c.line;
}

TEST_F(AppleIntegerTest, HostileLinesEndInAnErrorNeverACrash) {
  // The text starts with 7 characters and grows by 2 until it has at least 1000, so it ends at
  // 1001 with 497 additions. The sum is then 1 + (1001 - 7) / 2 = 498.
  std::string longSum = "PRINT 1";
  while (longSum.size() < 1000) longSum += "+1";
  // Brackets that never close are a syntax error however many there are, while the same number
  // properly closed is refused as too complex.
  const LineCase cases[] = {
      {.line = "PRINT \x01\x02", .want = "*** SYNTAX ERROR"},
      {.line = "PRINT " + std::string(10000, '(') + "1", .want = "*** SYNTAX ERROR"},
      {.line = "PRINT " + std::string(10000, '(') + "1" + std::string(10000, ')'), .want = "*** FORMULA TOO COMPLEX"},
      {.line = longSum, .want = std::to_string(1 + (longSum.size() - 7) / 2)},
      {.line = "PRINT \"" + std::string(300, 'X'), .want = std::string(40, 'X')},
  };
  // Only the first 40 characters, one screen row, are compared: 300 X's wrap over several rows,
  // and the wanted text holds just the first.
  for (const LineCase& c : cases) EXPECT_EQ(Output(c.line).substr(0, 40), c.want.substr(0, 40)) << c.line.substr(0, 20);
}

TEST_F(AppleIntegerTest, KeywordStatementsWaitTheirCostAtTheThrottle) {
  // The wait is the default cost of 1,250,000 times 100 / throttle: 200 halves it to 625,000 and
  // 50 doubles it to 2,500,000. A negative throttle gives no wait at all.
  const struct {
    float throttle;
    int64_t want;
  } cases[] = {{100, 1'250'000}, {200, 625'000}, {50, 2'500'000}, {-5, 0}};
  // GetWaitUntil is a point in time, so the clock's present value is taken off; a point already
  // past counts as no wait.
  auto lastWait = [&] { return std::max<int64_t>(0, ent().GetWaitUntil().time_since_epoch().count() - clock.now); };
  for (const auto& c : cases) {
    dialect->Throttle = c.throttle;
    Output("PRINT");
    EXPECT_EQ(lastWait(), c.want) << c.throttle;
  }
  // A failing command is charged too.
  dialect->Throttle = 100;
  Output("PRINT 5/0");
  EXPECT_EQ(lastWait(), 1'250'000);
}

// The trace mark "#10 " comes before the output of a numbered line. A statement typed directly has
// no line number and shows no mark, even with the trace on.
TEST_F(AppleIntegerTest, TraceShowsTheLineOfARunningProgram) {
  Type("10 PRINT 1");
  dialect->SetTrace(true);
  EXPECT_EQ(Output("PRINT 2"), "2");
  EXPECT_EQ(Output("RUN"), "#10 1");
}

TEST_F(AppleIntegerTest, ErrorInARunningProgramNamesItsLineAndHalts) {
  Type("120 PRINT 5/0");
  Type("130 PRINT 7");
  EXPECT_EQ(Output("RUN"), "*** >32767 ERROR at line 120");
  EXPECT_EQ(ent().GetState(), types::EntityState::STOPPED);
}

TEST_F(AppleIntegerTest, TrappedErrorIsShownWithoutItsLineAndTheProgramGoesOn) {
  Type("10 PRINT 5/0");
  Type("20 PRINT 7");
  Type("30 PRINT 8");
  Home();
  ent().Parse("RUN");
  ent().RunStatementDirect();  // RUN starts the program afresh, trap line included
  *ent().GetErrorTrap() = types::CodeRef{.Line = 30};
  Drive();
  EXPECT_EQ(Row(0), "*** >32767 ERROR");
  EXPECT_EQ(Row(1), "8");
}

// A command that keeps what it was given.
class KeptStatement final : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>&, interfaces::Interpretable&,
                                    const types::TokenList& tokens, std::shared_ptr<types::Algorithm>,
                                    types::CodeRef) override {
    // The tokens are joined with spaces, which is why COLOR(2)=5 comes back as "COLOR ( 2 ) = 5".
    given = dialect::TokenListAsString(tokens);
    return {0, {}};
  }
  std::string Syntax() override { return "KEPT"; }
  std::string given;
};

TEST_F(AppleIntegerTest, KeywordNamedArrayElementIsAnAssignment) {
  auto kept = std::make_shared<KeptStatement>();
  // Putting the recorder in place of the assignment command shows which statements reach it. A
  // keyword followed by a bracketed index or an equals sign is taken as a variable name, and the
  // keyword itself is passed on with the rest.
  dialect->ImpliedAssign = kept;
  Type("COLOR(2)=5");
  EXPECT_EQ(kept->given, "COLOR ( 2 ) = 5");
  Type("IF=3");
  EXPECT_EQ(kept->given, "IF = 3");
}

TEST_F(AppleIntegerTest, StateBasedCommandIsHandedToTheInterpreter) {
  auto kept = std::make_shared<KeptStatement>();
  // With UseStates set, ExecuteDirectCommand stores the command in the entity's command state and
  // returns without calling Execute.
  kept->UseStates = true;
  dialect->AddCommand("later", kept);
  auto tl = dialect->Tokenize(runestring::Cast("LATER 1"));
  // The wait is reset first, so that the zero checked at the end proves that handing the command
  // over charges no time.
  ent().SetWaitUntil({});
  ASSERT_OK(dialect->ExecuteDirectCommand(*tl, ent(), nullptr, nullptr));
  ASSERT_NE(ent().GetCommandState(), nullptr);
  EXPECT_EQ(ent().GetCommandState()->CurrentCommand, kept);
  EXPECT_EQ(kept->given, "");  // not run here
  EXPECT_EQ(ent().GetWaitUntil().time_since_epoch().count(), 0);
}

// A user command is recognised by its token type even when it has no lines; the error comes only
// when it is executed.
TEST_F(AppleIntegerTest, UserCommandWithoutLinesHasNoContent) {
  dialect->AddDynaCommand("hook", std::make_shared<dialect::DynaCode>());
  auto tl = dialect->Tokenize(runestring::Cast("HOOK"));
  ASSERT_EQ(tl->Content[0]->Type, types::TokenType::DYNAMICKEYWORD);
  EXPECT_EQ(dialect->ExecuteDirectCommand(*tl, ent(), nullptr, nullptr).Text(), "Dynamic Code Hook has no content");
}

// An extension command that keeps its arguments.
class KeptExtension final : public dialect::CoreFunction {
 public:
  Error FunctionExecute(const types::TokenList& params) override {
    given = dialect::TokenListAsString(params);
    ++runs;
    return {};
  }
  std::string given;
  int runs = 0;
};

TEST_F(AppleIntegerTest, ExtensionCommandStatements) {
  auto kept = std::make_shared<KeptExtension>();
  kept->MinParams = 0;
  kept->MaxParams = 3;
  // The opening brace is part of the registered name, and the namespace is joined to it with a dot
  // when typed: @test.keep{.
  dialect->AddPlusFunction("@test", "keep{", kept);
  const LineCase cases[] = {
      {.line = "@test.keep{66,8}", .want = ""},
      {.line = "@test.keep{1}2", .want = "*** SYNTAX ERROR"},
      {.line = "@test.keep{1", .want = "*** SYNTAX ERROR"},
      {.line = "@test.keep{5/0}", .want = "*** >32767 ERROR"},
  };
  for (const LineCase& c : cases) EXPECT_EQ(Output(c.line), c.want) << c.line;
  // Only the first ran; a failed argument runs nothing, and none of them waits.
  EXPECT_EQ(kept->runs, 1);
  // The text is still that of the first case, since the failing lines never reached
  // FunctionExecute. The comma is gone because the arguments arrive as a list of values.
  EXPECT_EQ(kept->given, "66 8");
  EXPECT_EQ(waited, 0);
}

}  // namespace
}  // namespace kestrodyn::appleinteger::testing
