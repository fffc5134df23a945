// FOR and NEXT: the passes a loop makes and where its variable ends, nested loops and NEXT with a list, the
// 16-bit end of a loop up to 32767, the loop stack's limit, and the errors of each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dialect/own_words.h"
#include "core/types/loop_stack.h"
#include "statement_run.h"

namespace kestrodyn::appleinteger::testing {
namespace {

class ForNextTest : public StatementRunTest {};

TEST_F(ForNextTest, LoopsRunTheirPassesAndLeaveTheVariableOnePast) {
  struct LoopCase {
    std::vector<std::string> program;
    std::string want;
  };
  const LoopCase cases[] = {
      {.program = {"10 FOR I = 1 TO 10 : S = S + I : NEXT I", "20 PRINT S;\" \";I"}, .want = "55 11"},
      {.program = {"10 FOR I = 10 TO 1 : PRINT I : NEXT I", "20 PRINT I"}, .want = "10|11"},
      {.program = {"10 FOR I = 5 TO -5 STEP -5 : PRINT I : NEXT", "20 PRINT I"}, .want = "5|0|-5|-10"},
      {.program = {"10 FOR I = -3 TO -1 : PRINT I : NEXT I"}, .want = "-3|-2|-1"},
      // The step is tested before the 16-bit store: the loop ends, and I reads back wrapped.
      {.program = {"10 FOR I = 32766 TO 32767 : PRINT I : NEXT I", "20 PRINT I"}, .want = "32766|32767|-32768"},
      // NEXT J,I: J's loop inside I's; when J ends the same NEXT steps I.
      {.program = {"10 FOR I = 1 TO 2 : FOR J = 1 TO 2 : PRINT I;J : NEXT J,I", "20 PRINT I;J"},
       .want = "11|12|21|22|33"},
      // A GOTO back to the FOR replaces its entry.
      {.program = {"10 N = N + 1 : FOR I = 1 TO 2", "20 IF N < 3 THEN 10", "30 NEXT I : PRINT N;I"}, .want = "33"},
      // A FOR and its NEXT on the same typed line repeat what lies between them.
      {.program = {"FOR I = 1 TO 3 : PRINT I : NEXT I"}, .want = "1|2|3"},
  };
  for (const auto& c : cases) {
    interp.reset();
    std::vector<std::string> lines = c.program;
    if (lines.front()[0] != 'F') lines.push_back("RUN");
    EXPECT_EQ(Output(lines), c.want) << c.program.front();
    EXPECT_EQ(LastError(), "") << c.program.front();
  }
}

TEST_F(ForNextTest, StepZeroRepeatsWithTheVariableUnchanged) {
  Type("10 FOR I = 1 TO 3 STEP 0 : N = N + 1 : NEXT I");
  EXPECT_FALSE(Type("RUN", 2000)) << "a step of 0 never ends";
  EXPECT_EQ(Var("i"), "1");
  EXPECT_GT(std::stoi(Var("n")), 100);
}

TEST_F(ForNextTest, LoopStackHoldsOneEntryPerNameAndEndsInnerLoops) {
  // An open FOR inside I's body: I going on keeps J's entry; I ending removes both.
  Type("10 FOR I = 1 TO 2 : FOR J = 1 TO 9 : NEXT I : PRINT I;J");
  EXPECT_EQ(Output({"RUN"}), "31");
  EXPECT_EQ(ent().GetLoopStack()->Size(), 0);
  Type("NEW");
  Type("10 FOR I = 1 TO 3 : FOR I = 1 TO 2 : NEXT I : PRINT I");
  EXPECT_EQ(Output({"RUN"}), "3");
  EXPECT_EQ(ent().GetLoopStack()->Size(), 0);
}

TEST_F(ForNextTest, FailuresLeaveTheLoopAndTheVariable) {
  struct LoopErrorCase {
    std::vector<std::string> lines;
    std::string error;
    std::string i = "?";
  };
  const LoopErrorCase cases[] = {
      {.lines = {"FOR I = 1 TO"}, .error = "Syntax Error"},
      {.lines = {"FOR I = 1 , 10 , 1"}, .error = "SYNTAX ERROR"},
      {.lines = {"FOR I = 1 TO 3 STEP"}, .error = "SYNTAX ERROR"},
      {.lines = {"FOR I = 1 STEP 2 TO 5"}, .error = "SYNTAX ERROR"},
      {.lines = {"FOR I TO 5 = 1 + 1"}, .error = "SYNTAX ERROR"},
      {.lines = {"FOR I$ = 1 TO 3"}, .error = "TYPE ERR"},
      {.lines = {"I$ = \"X\"", "FOR I$ = 1 TO 3"}, .error = "TYPE ERR"},
      {.lines = {"I = 4", "FOR I = 1 TO 5 / 0"}, .error = ">32767 ERROR", .i = "4"},
      {.lines = {"FOR I = 1 TO 3 STEP (2"}, .error = "SYNTAX ERROR"},
      {.lines = {"NEXT"}, .error = "next without for"},
      {.lines = {"FOR I = 1 TO 3 : NEXT J"}, .error = "next with for", .i = "1"},
      {.lines = {"FOR I = 1 TO 3 : NEXT I,"}, .error = "SYNTAX ERROR", .i = "1"},
      {.lines = {"FOR I = 1 TO 3 : NEXT ,I"}, .error = "SYNTAX ERROR", .i = "1"},
      {.lines = {"FOR I = 1 TO 3 : NEXT I$"}, .error = "TYPE ERR", .i = "1"},
  };
  for (const auto& c : cases) {
    interp.reset();
    dialect->reported.clear();
    for (const auto& l : c.lines) Type(l);
    EXPECT_EQ(LastError(), c.error) << c.lines.back();
    EXPECT_EQ(Var("i"), c.i) << c.lines.back();
  }
}

TEST_F(ForNextTest, NextAfterAnEndedInnerLoopNamesItStill) {
  // The current variable stays J after J's loop ends, so a bare NEXT has no loop to step.
  Type("10 FOR I = 1 TO 2 : FOR J = 1 TO 2 : NEXT J : NEXT");
  Type("RUN");
  EXPECT_EQ(LastError(), "next with for");
  // NEXT I,J with J inside I: I's end removes J's entry, and the NEXT run again finds no loop.
  dialect->reported.clear();
  Type("NEW");
  Type("10 FOR I = 1 TO 2 : FOR J = 1 TO 2 : NEXT I,J");
  Type("RUN");
  EXPECT_EQ(LastError(), "next without for");
}

TEST_F(ForNextTest, TheTwentyNinthOpenLoopIsRefused) {
  // The loop stack's record ends at $FFFF when frozen: the words beyond it stay as they were.
  constexpr uint64_t kBeyond = 0x5A5A;
  for (int i = 0; i < 0x200; ++i) dialect::SetOwn(ent(), 0x10000 + i, kBeyond);
  std::string line = "10 ";
  for (int k = 0; k < 40; ++k) line += (k ? " : " : "") + std::string("FOR V") + char('A' + k / 26) + char('A' + k % 26) + " = 1 TO 2";
  Type(line);
  Type("RUN");
  EXPECT_EQ(LastError(), "MEM FULL ERR");
  EXPECT_EQ(ent().GetLoopStack()->Size(), 28);
  EXPECT_EQ(Var("vbc"), "?") << "the refused loop makes no variable";
  dialect->PreFreeze(ent());
  for (int i = 0; i < 0x200; ++i) ASSERT_EQ(dialect::Own(ent(), 0x10000 + i), kBeyond) << i;
}

TEST_F(ForNextTest, WatchedLoopVariableIsTracedAtItsFor) {
  dialect->WatchVars.Push("i");
  EXPECT_EQ(Output({"10 FOR I = 1 TO 2", "20 NEXT I", "RUN"}), "#10:I #20:I #20:I");
}

}  // namespace
}  // namespace kestrodyn::appleinteger::testing
