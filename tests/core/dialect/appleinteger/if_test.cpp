// IF: the condition's truth, the clause that ends at its statement's ":", THEN with a line number, and errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "statement_run.h"

namespace kestrodyn::appleinteger::testing {
namespace {

class IfTest : public StatementRunTest {};

TEST_F(IfTest, TheClauseRunsWhenTheConditionIsNotZero) {
  struct IfCase {
    std::vector<std::string> lines;
    std::string want;
    std::string error = "";
  };
  const IfCase cases[] = {
      {.lines = {"10 A = 0 : IF A THEN PRINT 1 : PRINT 2", "RUN"}, .want = "2"},
      {.lines = {"10 A = 5 : IF A THEN PRINT 1 : PRINT 2", "RUN"}, .want = "1|2"},
      {.lines = {"10 IF 1 THEN 30", "20 PRINT 20", "30 PRINT 30", "RUN"}, .want = "30"},
      {.lines = {"10 IF 0 THEN 30", "20 PRINT 20", "30 PRINT 30", "RUN"}, .want = "20|30"},
      {.lines = {"IF -1 THEN PRINT 1"}, .want = "1"},
      {.lines = {"A$ = \"X\"", "IF A$ THEN PRINT 1"}, .want = "1"},
      {.lines = {"IF A$ THEN PRINT 1"}, .want = ""},
      {.lines = {"IF 0 THEN"}, .want = ""},
      {.lines = {"IF 1 THEN"}, .want = "*** BADLY FORMED IF STATEMENT", .error = "Badly formed IF statement"},
      {.lines = {"IF THEN PRINT 1"}, .want = "*** IF WITHOUT THEN", .error = "IF without THEN"},
      {.lines = {"IF 5 / 0 THEN PRINT 1"}, .want = "*** >32767 ERROR", .error = ">32767 ERROR"},
      // A false IF as the last statement ends the run.
      {.lines = {"10 PRINT 1 : IF 0 THEN PRINT 2", "RUN", "PRINT 3"}, .want = "1|3"},
  };
  for (const auto& c : cases) {
    interp.reset();
    dialect->reported.clear();
    EXPECT_EQ(Output(c.lines), c.want) << c.lines.front();
    EXPECT_EQ(LastError(), c.error) << c.lines.front();
  }
}

}  // namespace
}  // namespace kestrodyn::appleinteger::testing
