// LET and the implied assignment: integer storage in 16 bits, strings of fixed capacity and string positions,
// elements of arrays, the errors of each and the values that fail to come.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dialect/appleinteger/standard_command_vrim_impliedassign.h"
#include "statement_run.h"

namespace kestrodyn::appleinteger::testing {
namespace {

TEST(IntegerOfText, KeepsWholeDecimalNumbersIn16Bits) {
  struct AssignTextCase {
    const char* text;
    int16_t want;
  };
  const AssignTextCase cases[] = {
      {.text = "40000", .want = -25536}, {.text = "65536", .want = 0},   {.text = "-32769", .want = 32767},
      {.text = "12", .want = 12},        {.text = "010", .want = 10},    {.text = "HELLO", .want = 0},
      {.text = "1.5", .want = 0},        {.text = "", .want = 0},        {.text = "-", .want = 0},
      {.text = "99999999999999999999999", .want = -1},  // clamped to 2^31 - 1 first
      {.text = "-99999999999999999999999", .want = 0},  // clamped to -2^31
  };
  for (const auto& c : cases) EXPECT_EQ(IntegerOfText(c.text), c.want) << c.text;
}

class AssignmentTest : public StatementRunTest {};

TEST_F(AssignmentTest, StoresWhatEachKindOfTargetKeeps) {
  struct AssignCase {
    std::vector<std::string> lines;
    std::string var;
    std::vector<int64_t> at = {};
    std::string want;
    std::string error = "";
  };
  const AssignCase cases[] = {
      {.lines = {"A = 40000"}, .var = "a", .want = "-25536"},
      {.lines = {"A = 65536"}, .var = "a", .want = "0"},
      {.lines = {"LET A = -32769"}, .var = "a", .want = "32767"},
      {.lines = {"A = \"12\""}, .var = "a", .want = "12"},
      {.lines = {"A = \"HELLO\""}, .var = "a", .want = "0"},
      {.lines = {"A$ = 5"}, .var = "a$", .want = "5"},
      {.lines = {"a = 3", "A = A + 1"}, .var = "a", .want = "4"},
      {.lines = {"A = B = C"}, .var = "a", .want = "1"},
      // A string not dimensioned holds just its first text.
      {.lines = {"B$ = \"HI\"", "B$ = \"HEY\""}, .var = "b$", .want = "HI", .error = "STR OVFL ERR"},
      {.lines = {"DIM A$(10)", "A$ = \"HELLO\"", "A$(3) = \"Y\""}, .var = "a$", .want = "HEY"},
      {.lines = {"DIM A$(10)", "A$ = \"HELLO\"", "A$(5) = \"X\""}, .var = "a$", .want = "HELLX"},
      {.lines = {"DIM A$(10)", "A$ = \"HELLO\"", "A$(8) = \"Z\""}, .var = "a$", .want = "HELLO  Z"},
      {.lines = {"DIM A$(10)", "A$ = \"HELLO\"", "A$(1,2) = \"X\""}, .var = "a$", .want = "HELLO",
       .error = "SYNTAX ERROR"},
      {.lines = {"DIM A$(10)", "A$ = \"HELLO\"", "A$(0) = \"X\""}, .var = "a$", .want = "HELLO",
       .error = "RANGE ERR"},
      {.lines = {"DIM A$(5)", "A$ = \"HELLO\"", "A$(5) = \"XY\""}, .var = "a$", .want = "HELLO",
       .error = "STR OVFL ERR"},
      {.lines = {"DIM A(5)", "A = 7"}, .var = "a", .at = {0}, .want = "7"},
      {.lines = {"DIM A(5)", "A(5) = 9"}, .var = "a", .at = {5}, .want = "9"},
      {.lines = {"DIM A(5)", "A(6) = 1"}, .var = "a", .at = {5}, .want = "0", .error = "RANGE ERR"},
      {.lines = {"DIM A(5)", "A(1,1) = 1"}, .var = "a", .at = {1}, .want = "0", .error = "SYNTAX ERR"},
      // An element of a name not seen before makes the array 0 to 10; only that element gets the value.
      {.lines = {"C(3) = 7"}, .var = "c", .at = {3}, .want = "7"},
      {.lines = {"C(3) = 7"}, .var = "c", .at = {4}, .want = "0"},
      {.lines = {"C(11) = 7"}, .var = "c", .want = "?", .error = "RANGE ERR"},
      {.lines = {"C(-1) = 7"}, .var = "c", .want = "?", .error = "RANGE ERR"},
      {.lines = {"S$(3) = \"X\""}, .var = "s$", .want = "  X"},
      {.lines = {"S$(0) = \"X\""}, .var = "s$", .want = "?", .error = "RANGE ERR"},
      // A value that cannot be had is reported, and the target keeps what it held.
      {.lines = {"A = 5", "A = 5 / 0"}, .var = "a", .want = "5", .error = ">32767 ERROR"},
      {.lines = {"A$ = \"OK\"", "A$ = (\"X\""}, .var = "a$", .want = "OK", .error = "SYNTAX ERROR"},
      {.lines = {"LET 5 = 3"}, .var = "a", .want = "?", .error = "Syntax Error"},
      {.lines = {"LET A ="}, .var = "a", .want = "?", .error = "Syntax Error"},
  };
  for (const auto& c : cases) {
    interp.reset();
    dialect->reported.clear();
    for (const auto& l : c.lines) Type(l);
    EXPECT_EQ(Var(c.var, c.at), c.want) << c.lines.back();
    EXPECT_EQ(LastError(), c.error) << c.lines.back();
  }
}

TEST_F(AssignmentTest, NamesDifferingInCaseAreOneVariable) {
  Type("abc = 1");
  Type("ABC = ABC + 41");
  EXPECT_EQ(Var("abc"), "42");
  EXPECT_EQ(Var("ABC"), "42");
}

TEST_F(AssignmentTest, ProgramStoresQuietlyAndShowsWatchedNames) {
  dialect->WatchVars.Push("x");
  dialect->WatchVars.Push("s$");
  // A store to a variable that exists is traced, the integer's after it and the string's before it; a new one is
  // not, and nothing else is printed.
  EXPECT_EQ(Output({"10 X = 1 : S$ = \"AB\" : Y = 2 : X = 3 : S$ = \"CD\"", "RUN"}), "#10:X #10:S$");
  EXPECT_EQ(Var("x"), "3");
  EXPECT_EQ(Var("y"), "2");
  EXPECT_EQ(Var("s$"), "CD");
  // A string position with two subscripts fails after its trace.
  EXPECT_EQ(Output({"10 S$ = \"AB\" : S$(1,2) = \"Z\"", "RUN"}), "#10:S$|*** SYNTAX ERROR at line 10");
  // Typed, nothing is traced.
  EXPECT_EQ(Output({"X = 5"}), "");
}

}  // namespace
}  // namespace kestrodyn::appleinteger::testing
