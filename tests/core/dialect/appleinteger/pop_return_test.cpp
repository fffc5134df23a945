// POP and RETURN: back to the newest GOSUB or one further out, the loops a subroutine leaves open, the current
// loop variable restored, and RETURN without a GOSUB as an error a program can trap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/types/loop_stack.h"
#include "statement_run.h"

namespace kestrodyn::appleinteger::testing {
namespace {

class PopReturnTest : public StatementRunTest {};

TEST_F(PopReturnTest, ReturnGoesBackAndPopForgetsOneCall) {
  struct CallCase {
    std::vector<std::string> program;
    std::string want;
    std::string error = "";
  };
  const CallCase cases[] = {
      {.program = {"10 GOSUB 100 : PRINT 2", "20 END", "100 PRINT 1 : RETURN"}, .want = "1|2"},
      {.program = {"10 GOSUB 100 : PRINT 10", "20 END", "100 GOSUB 200 : PRINT 100", "110 RETURN",
                   "200 POP : RETURN"},
       .want = "10"},
      {.program = {"10 POP : PRINT 1"}, .want = "1"},
      {.program = {"10 PRINT 1 : RETURN : PRINT 2"}, .want = "1|*** BAD RETURN ERR at line 10",
       .error = "BAD RETURN ERR"},
      // A subroutine's FOR: the loop stays open after RETURN, and the variable current at the GOSUB is back.
      {.program = {"10 FOR I = 1 TO 2 : GOSUB 100 : NEXT : PRINT I", "20 END", "100 FOR J = 1 TO 3 : RETURN"},
       .want = "3"},
  };
  for (const auto& c : cases) {
    interp.reset();
    dialect->reported.clear();
    std::vector<std::string> lines = c.program;
    lines.push_back("RUN");
    EXPECT_EQ(Output(lines), c.want) << c.program.front();
    EXPECT_EQ(LastError(), c.error) << c.program.front();
  }
}

TEST_F(PopReturnTest, TypedReturnWithoutGosubIsAnError) {
  EXPECT_EQ(Output({"RETURN"}), "*** BAD RETURN ERR");
  dialect->reported.clear();
  EXPECT_EQ(Output({"POP"}), "");
  EXPECT_EQ(LastError(), "");
}

TEST_F(PopReturnTest, LoopsOpenedInASubroutineStayOnTheStack) {
  Type("10 GOSUB 100 : END");
  Type("100 FOR J = 1 TO 3 : RETURN");
  Type("RUN");
  ASSERT_EQ(ent().GetLoopStack()->Size(), 1);
  EXPECT_EQ(ent().GetLoopStack()->At(0)->VarName, "j");
}

}  // namespace
}  // namespace kestrodyn::appleinteger::testing
