// DIM, DECLARE and DEF FN; DATA, READ and RESTORE over stored programs; REM labels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_fixture.h"
#include "core/types/var_manager.h"

namespace kestrodyn::applesoft::testing {
namespace {

// Types statements at the prompt or runs short stored programs and compares the screen text with
// what is expected, screen rows being joined by "|". Output handles one typed line, and RunProgram
// handles a list of numbered lines. Variables outlive a typed line, which the tables undo by
// clearing them before each case and other tests use to look at what a failed statement left
// behind. The last tests read the interpreter's DATA position and label table directly.
struct ArraysDataTest : ProgramFixture {};

TEST_F(ArraysDataTest, DimCreatesArrays) {
  // The bound itself is a valid subscript: DIM A(5) allows A(5). The number after BAD SUBSCRIPT is
  // the value being assigned, not the subscript, so B(11)=3 reports 3. Repeating a DIM with the
  // same bounds passes, while other bounds are refused.
  const struct {
    const char* line;
    const char* want;
  } cases[] = {
      {"DIM A(5):A(5)=2:PRINT A(5);A(0)", "20"},
      {"DIM A(5):A(6)=1", "?BAD SUBSCRIPT(1)"},
      {"DIM B:B(10)=3:PRINT B(10)", "3"},  // no subscripts: the bound 10
      {"DIM B:B(11)=3", "?BAD SUBSCRIPT(3)"},
      {"DIM S$(2),N%(3,4):PRINT \"[\";S$(2);\"]\";N%(3,4)", "[]0"},
      {"DIM C(2):DIM C(2):PRINT \"OK\"", "OK"},
      {"DIM D(2):DIM D(3)", "?REDECLARED ARRAY"},
      {"DIM E(\"X\")", "?INVALID INDICES FOR ARRAY"},
      {"DIM F(2),3", "?DIM EXPECTS VARIABLE"},
      {"DIM 3", "?SYNTAX ERROR"},
      {"DIM", "?SYNTAX ERROR"},
      {"DIM G(-1)", "?ILLEGAL QUANTITY ERROR"},
  };
  for (const auto& c : cases) {
    // Each case starts without variables; otherwise an array left by an earlier case could satisfy
    // or upset a later DIM of the same name.
    ent->GetLocal()->Clear();
    EXPECT_EQ(Output(c.line), c.want) << c.line;
  }
}

TEST_F(ArraysDataTest, DimBesideAScalarAndAfterABadItem) {
  // A scalar and an array of one name are separate variables: H still prints 7 and H(3) prints 1.
  EXPECT_EQ(Output("H=7:DIM H(3):H(3)=1:PRINT H;H(3)"), "71");
  EXPECT_EQ(Output("DIM K(2),L(\"X\")"), "?INVALID INDICES FOR ARRAY");
  // DIM creates its arrays item by item, so K exists by the time L fails. The name is looked up in
  // small letters.
  EXPECT_TRUE(ent->GetLocal()->ExistsIndexed("k")) << "the array before the bad item stays";
}

TEST_F(ArraysDataTest, DeclareMakesTypedVariables) {
  // The initial value is a whole expression, 2 * 3 + 1 giving 7, and a bound in brackets makes an
  // array instead. A name that already holds a value cannot be declared again.
  const struct {
    const char* line;
    const char* want;
  } cases[] = {
      {"DECLARE INTEGER N% = 2 * 3 + 1:PRINT N%", "7"},
      {"DECLARE FLOAT F = 1.5:PRINT F", "1.5"},
      {"DECLARE STRING S$ = \"HI\":PRINT S$", "HI"},
      {"DECLARE FLOAT Q(3):Q(3)=4:PRINT Q(3)", "4"},
      {"DECLARE BOOLEAN B", "?SYNTAX ERROR"},
      {"DECLARE INTEGER", "?SYNTAX ERROR"},
      {"DECLARE FLOAT 3", "?SYNTAX ERROR"},
      {"X=1:DECLARE FLOAT X", "?REDECLARED VARIABLE X"},
  };
  for (const auto& c : cases) {
    ent->GetLocal()->Clear();
    EXPECT_EQ(Output(c.line), c.want) << c.line;
  }
}

TEST_F(ArraysDataTest, DefFnDefinesAndReplaces) {
  // The body may use the program's own variables beside its parameter: 3*3 + A(5) is 9 + 2, so 11.
  EXPECT_EQ(RunProgram({"10 DIM A(5):A(5)=2:DEF FN F(X)=X*X+A(5):PRINT FN F(3)"}), "11");
  // The second definition of G wins: 1 + 2 gives 3, where the first would give 2.
  EXPECT_EQ(Output("DEF FN G(X)=X+1:DEF FN G(X)=X+2:PRINT FN G(1)"), "3");
  // In turn: two parameters, no body, no FN, and a parameter without brackets.
  for (const char* bad : {"DEF FN H(X,Y)=X", "DEF FN H(X)", "DEF H(X)=X", "DEF FN H X=1"})
    EXPECT_EQ(Output(bad), "?SYNTAX ERROR") << bad;
}

TEST_F(ArraysDataTest, ReadTakesItemsInProgramOrder) {
  // PRINT with semicolons sets the items side by side, so 1, "A,B" and 3 show as 1A,B3. The comma
  // inside the quotes does not split the item, and the fourth READ finds nothing left.
  EXPECT_EQ(RunProgram({"10 DATA 1,\"A,B\",3", "20 READ X,Y$,Z", "30 PRINT X;Y$;Z", "40 READ Q"}),
            "1A,B3|?OUT OF DATA ERROR AT LINE 40");
  // An empty item reads as 0 into a number, which gives the last digit of 120. Blanks inside a
  // number are dropped, so ". 5" is .5 and the three values print as -150, 3 and .5 run together.
  // A badly quoted item is reported at the line of the READ, not at its DATA line.
  const struct {
    std::vector<std::string> program;
    const char* want;
  } cases[] = {
      // A trailing comma is one more, empty, item.
      {{"10 DATA 1,2,", "20 READ A,B,C:PRINT A;B;C", "30 READ D"}, "120|?OUT OF DATA ERROR AT LINE 30"},
      {{"10 READ A"}, "?OUT OF DATA ERROR AT LINE 10"},
      // An empty DATA statement holds nothing; two on a line are read in order; a quoted colon stays.
      {{"10 DATA", "20 DATA 5:DATA \"X:Y\"", "30 READ A,B$:PRINT A;B$"}, "5X:Y"},
      // Quotes go, blanks inside stay; a quote inside an unquoted item stays.
      {{"10 DATA \" P Q \", A B ,C\"D", "20 READ A$,B$,C$:PRINT \"[\";A$;\"][\";B$;\"][\";C$;\"]\""},
       "[ P Q ][A B ][C\"D]"},
      {{"10 DATA \"AB\"C", "20 READ A$"}, "?SYNTAX ERROR AT LINE 20"},
      // The word DATA in a string or a comment is no statement.
      {{"10 PRINT \"DATA 9\";", "20 REM DATA 8", "30 DATA 7", "40 READ A:PRINT A"}, "DATA 97"},
      {{"10 DATA -1.5E2, +3 ,. 5", "20 READ A,B,C:PRINT A;B;C"}, "-1503.5"},
      {{"10 DATA 1,2", "20 READ A:RESTORE:READ B,C:PRINT A;B;C"}, "112"},
  };
  for (const auto& c : cases) EXPECT_EQ(RunProgram(c.program), c.want) << c.program.back();
}

TEST_F(ArraysDataTest, ReadStopsAtTheFirstBadItem) {
  // Not a number for a numeric variable, and a text a string variable refuses: the rest of the list is not read.
  EXPECT_EQ(RunProgram({"10 DATA 1,ABC,3", "20 READ A,B,C"}), "?SYNTAX ERROR AT LINE 20");
  // A took the 1 before ABC failed, and C was never reached, so the two print as 1 and 0.
  EXPECT_EQ(Output("PRINT A;C"), "10");
  std::string long_text(256, 'X');
  EXPECT_EQ(RunProgram({"10 DATA " + long_text + ",3", "20 READ A$,C", "30 PRINT \"NO\""}),
            "?STRING TOO LONG AT LINE 20");
  EXPECT_EQ(Output("PRINT C"), "0");
}

TEST_F(ArraysDataTest, ReadAndRestoreTypedAtThePrompt) {
  Type("10 DATA 1");
  // Refused although the stored program holds DATA. The bare READ further down gets the same
  // answer, so the check for direct mode comes before the check of the variable list.
  EXPECT_EQ(Output("READ A"), "?NOT DIRECT COMMAND");
  EXPECT_EQ(Output("RESTORE:PRINT \"OK\""), "OK");
  EXPECT_EQ(Output("READ"), "?NOT DIRECT COMMAND");
  EXPECT_EQ(RunProgram({"10 READ 3"}), "?SYNTAX ERROR AT LINE 10");
}

TEST_F(ArraysDataTest, DataPositionMovesOnAtTheEndOfAStatement) {
  RunProgram({"10 DATA 1,2", "20 DATA 3", "30 READ A,B"});
  // Copied out, because the next program moves the interpreter's own position.
  const auto at = *ent->GetDataRef();
  EXPECT_EQ(at.Line, 20) << "reading the last item of a DATA statement moves on at once";
  RunProgram({"10 DATA 1", "20 READ A"});
  // Line -1 means that no DATA item is left.
  EXPECT_EQ(ent->GetDataRef()->Line, -1);
}

TEST_F(ArraysDataTest, RemCommentsNameLabels) {
  RunProgram({"10 REM !Loop here", "20 REM ! x", "30 REM", "40 REM !LOOP again", "50 REM #Fast", "60 END"});
  // Labels are kept in small letters and end at the first blank, so "!Loop here" and "!LOOP again"
  // both name "loop".
  EXPECT_EQ(ent->GetLabel("loop"), 10) << "the lowest line keeps a label two lines name";
  // With a blank straight after the "!" the name is empty, and it is still recorded.
  EXPECT_EQ(ent->GetLabel(""), 20);
  EXPECT_EQ(Output("REM anything : PRINT 1"), "") << "a comment runs to the end of the line";
}

}  // namespace
}  // namespace kestrodyn::applesoft::testing
