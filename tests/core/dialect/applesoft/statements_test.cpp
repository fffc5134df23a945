// PRINT's separators, TAB( and SPC( and its paced output; assignment to scalars and arrays; FN calls; and the
// dialect, trace and utility statements.
#include <gtest/gtest.h>

#include <string>

#include "statement_fixture.h"
#include "core/dialect/applesoft/standard_command_impliedassign.h"
#include "core/dialect/applesoft/standard_command_print.h"
#include "core/interfaces/multi_argument_function.h"
#include "core/types/variable.h"

namespace kestrodyn::applesoft::testing {
namespace {

// Types Applesoft lines into a live interpreter on a fake clock and checks what they leave on the
// text screen, in variables, in memory and in the time slept. The tables go through Output, which
// clears the screen, types the line and joins the rows with "|", so an error is compared as the
// text a user would see. The interpreter is new for each test but shared by the rows of a table,
// so a variable or array set in one row is still there in the next.
struct StatementsTest : StatementFixture {};

TEST_F(StatementsTest, PrintItems) {
  // TAB( counts columns from 1 and the cursor from 0, so TAB(10) stops at column 9 and puts nine
  // blanks before the X. A TAB( to a column already passed moves nothing: after six letters TAB(3)
  // leaves the X right behind them. A comma moves on to column 16.
  const struct {
    const char* line;
    const char* want;
    int column;  // of the cursor afterwards
  } cases[] = {
      {"PRINT", "", 0},
      {"PRINT \"A\";", "A", 1},
      {"PRINT \"A\";\"B\"", "AB", 0},
      {"PRINT \"A\" \"B\"", "AB", 0},
      {"PRINT \"A\" + \"B\"", "AB", 0},
      {"PRINT 1, 2", "1               2", 0},
      {"PRINT \"A\",", "A", 16},
      {"PRINT TAB(10);\"X\"", "         X", 0},
      {"PRINT \"AB\";TAB(5);\"X\"", "AB  X", 0},
      {"PRINT \"ABCDEF\";TAB(3);\"X\"", "ABCDEFX", 0},
      {"PRINT TAB(10)", "", 9},
      {"PRINT SPC(3)", "", 3},
      {"PRINT \"A\" SPC(2) \"B\"", "A  B", 0},
      {"PRINT SPC(-2);\"X\"", "?ILLEGAL QUANTITY ERROR", 0},
      {"? 1;2", "12", 0},
      {"PRINT 1;:PRINT 2", "12", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Output(c.line), c.want) << c.line;
    // The column is 0 when PRINT ended the line, and stays where it was after a closing semicolon,
    // comma, TAB( or SPC(. It counts characters, not screen cells.
    EXPECT_EQ(dialect->GetCursorX(*ent), c.column) << c.line;
  }
}

TEST_F(StatementsTest, PrintStopsAtTheFirstError) {
  // Items are printed as they are evaluated. An error in the first item leaves nothing of the
  // line, while one in the second finds the X already printed and goes on a row of its own.
  EXPECT_EQ(Output("PRINT 1/0;\"X\""), "?DIVIDE BY ZERO ERROR");
  EXPECT_EQ(Output("PRINT \"X\";1/0"), "X|?DIVIDE BY ZERO ERROR");
}

TEST_F(StatementsTest, PrintIsPacedBySpeed) {
  EXPECT_EQ(PrintPause(255), 0);
  // The pause shrinks as the speed rises, from 399,843 at speed 1 to 1,604 at 254, and is gone at
  // 255.
  EXPECT_EQ(PrintPause(1), 399'843);
  EXPECT_EQ(PrintPause(128), 11'022);
  EXPECT_EQ(PrintPause(254), 1'604);
  ent->SetSpeed(128);
  // Cleared so that the sum below holds this one PRINT and nothing slept earlier.
  clock.slept = 0;
  Type("PRINT \"AB\"");
  // The clock counts in units a thousand times finer than PrintPause: 11,022 becomes 11,022,000
  // for one character, and the line end costs two characters more.
  EXPECT_EQ(clock.slept, 4 * 11'022'000);  // A, B, CR, LF
  ent->SetSpeed(255);
  clock.slept = 0;
  Type("PRINT \"AB\"");
  EXPECT_EQ(clock.slept, 0);
}

TEST_F(StatementsTest, VariablesStartAfterTheProgramImage) {
  // Reads a two-byte pointer, low byte first: 0x02 in the cell and 0x08 in the next give 0x0802.
  const auto ptr = [&](int cell) { return ent->GetMemory(cell) + 256 * ent->GetMemory(cell + 1); };
  // No image in memory yet: an empty one at $0801, never the variables over page zero.
  EXPECT_EQ(ptr(105), 0x0802u);
  EXPECT_EQ(ptr(107), 0x0802u);
  EXPECT_EQ(ptr(109), 0x0803u);
  EXPECT_EQ(ptr(111), 0x9600u);
  EXPECT_EQ(ptr(115), 0x9600u);
  Type("10 PRINT \"HI\"");
  // Storing the line makes the image longer, so the start of the variables moves up by 8 bytes,
  // from 0x0802 to 0x080A.
  EXPECT_EQ(ptr(105), 0x080Au);
  EXPECT_EQ(Output("A = 7 : PRINT A"), "7");
}

TEST_F(StatementsTest, Assignments) {
  // Integer variables round down, not towards zero: -1.5 is stored as -2 and 2.99 as 2. An array
  // used without DIM takes subscripts up to 10, and an element never set reads as 0, hence "70"
  // for X(3) and X(4). The value in brackets after an error is the one being assigned, so X(11) =
  // 5 reports 5 and not 11.
  const struct {
    const char* line;
    const char* want;
  } cases[] = {
      {"A% = -1.5 : PRINT A%", "-2"},
      {"A% = 2.99 : PRINT A%", "2"},
      {"A% = \"X\"", "?TYPE MISMATCH ERROR(X)"},
      {"A = \"X\"", "?TYPE MISMATCH ERROR(X)"},
      {"LET B = 3 : PRINT B", "3"},
      {"C = (1 = 2) : PRINT C", "0"},
      {"X(3) = 7 : PRINT X(3); X(4)", "70"},
      {"X(10) = 5 : PRINT X(10)", "5"},
      {"X(11) = 5", "?BAD SUBSCRIPT(5)"},
      {"Z(2, 3) = 4 : PRINT Z(2, 3)", "4"},
      {"A =", "?SYNTAX ERROR"},
      {"A 5", "?SYNTAX ERROR"},
      {"N$ = \"HI\" : N$ = N$ + \"!\" : PRINT N$", "HI!"},
      // A small value reads back as it was stored, not as zero.
      {"A = 1E-20 : PRINT A; \" \"; 1E-20", "1e-20 1e-20"},
  };
  for (const auto& c : cases) EXPECT_EQ(Output(c.line), c.want) << c.line;
}

// A FUNCTION token such as "LEN(" carries its own opening bracket, so it has to count as a level
// just as OBRACKET does. The first = stands two levels deep at index 2 and is passed over; the one
// at index 5 comes after both brackets have closed.
TEST(FindAssignmentSymbol, CallsAndBracketsNest) {
  using types::TokenType;
  types::TokenList tl;
  for (auto [t, c] : std::initializer_list<std::pair<TokenType, const char*>>{
           {TokenType::OBRACKET, "("}, {TokenType::FUNCTION, "LEN("}, {TokenType::ASSIGNMENT, "="},
           {TokenType::CBRACKET, ")"}, {TokenType::CBRACKET, ")"}, {TokenType::ASSIGNMENT, "="}})
    tl.Push(types::NewToken(t, c));
  EXPECT_EQ(FindAssignmentSymbol(tl), 5);
  // Without its last token the list holds only the nested =, which must not be reported.
  EXPECT_EQ(FindAssignmentSymbol(tl.SubList(0, 5)), -1);
}

TEST_F(StatementsTest, LongTexts) {
  const std::string s255(255, 'X');
  EXPECT_EQ(Output("S$ = \"" + s255 + "\""), "");
  // The variable was typed as S$ but is looked up in lower case.
  auto var = ent->GetLocal()->Get("s$");
  ASSERT_TRUE(var);
  EXPECT_EQ(var->GetContentScalar()->size(), 255u);
  // One character more, 256 in all, is refused.
  EXPECT_EQ(Output("T$ = \"" + s255 + "X\""), "?STRING TOO LONG");
}

TEST_F(StatementsTest, SpeedAssignmentSetsTheTextSpeed) {
  // With a blank before the = this is still the statement, not an assignment to a variable called
  // SPEED.
  Type("SPEED = 100");
  EXPECT_EQ(ent->GetSpeed(), 100);
  Type("SPEED = 255");
}

TEST_F(StatementsTest, UserFunctions) {
  // Builds F(X) = X * 2 by hand, so the calls are tested without a DEF statement. It is filed as
  // "f" and found when typed as F.
  interfaces::MultiArgumentFunction f;
  f.Arguments.Push(types::NewToken(types::TokenType::VARIABLE, "X"));
  for (auto t : {types::NewToken(types::TokenType::VARIABLE, "X"), types::NewToken(types::TokenType::OPERATOR, "*"),
                 types::NewToken(types::TokenType::NUMBER, "2")})
    f.Expression.Push(t);
  ent->SetMultiArgFunc("f", f);
  Type("Y = 4");
  // An argument is evaluated as a whole before the body runs: with Y = 4, FN F(Y + 1) + 1 is 5 * 2
  // + 1 = 11. When the bracket is missing, the error names the token found in its place, or SIZE
  // at the end of the line.
  const struct {
    const char* line;
    const char* want;
  } cases[] = {
      {"PRINT FN F(3)", "6"},
      {"PRINT FN F(Y)", "8"},
      {"PRINT FN F(Y + 1) + 1", "11"},
      {"PRINT FN F(1, 2)", "?FUNCTION EXPECTED 1 BUT GOT 2"},
      {"PRINT FN G(1)", "?UNKNOWN USER FUNCTION: G"},
      {"PRINT FN F", "?F REQUIRES PARAMS (SIZE)"},
      {"PRINT FN F + 1", "?F REQUIRES PARAMS: +"},
      {"PRINT FN F(1", "?SYNTAX ERROR"},
  };
  for (const auto& c : cases) EXPECT_EQ(Output(c.line), c.want) << c.line;
  // The list ends right after fn, so the evaluator has nothing to read as a name. Its error text
  // comes without the "?" that the screen shows.
  types::TokenList fnAlone;
  fnAlone.Push(types::NewToken(types::TokenType::KEYWORD, "fn"));
  EXPECT_EQ(dialect->ParseTokensForResult(*ent, fnAlone).second.Text(), "SYNTAX ERROR");
}

TEST_F(StatementsTest, LangChecksTheNameFirst) {
  // Something on the screen beforehand shows that a refused LANG does not clear it.
  apple2helpers::PutStr(*ent, "KEEP");
  Type("LANG NOSUCH");
  const auto rows = Screen();
  // An ASSERT, because the checks below index the first two rows.
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[0], "KEEP");
  EXPECT_TRUE(rows[1].starts_with("?INVALID DIALECT [NOSUCH]: USE FP")) << rows[1] << ": the names that work follow";
  EXPECT_EQ(ent->GetDialect(), dialect);

  // A stored line gives the check for an empty program below something to prove.
  Type("10 PRINT 1");
  Type("LANG FP");
  // Naming the language already in use still makes a new dialect object, and the fixture's pointer
  // keeps the old one.
  EXPECT_NE(ent->GetDialect(), dialect);
  EXPECT_EQ(ent->GetDialect()->GetShortName(), "fp");
  EXPECT_TRUE(ent->GetCode().C->empty());
  EXPECT_EQ(Screen().at(1), "Floating Point BASIC");
  EXPECT_EQ(Output("LANG"), "?SYNTAX ERROR");
}

// The interpreter alone holds the language that runs LANG: it lasts until LANG's statement has ended.
TEST_F(StatementsTest, LangEndsInTheLanguageItStartedIn) {
  // While the fixture held its own pointer, the old dialect would outlive LANG anyway and a
  // release in mid-statement would go unnoticed.
  dialect.reset();
  Type("LANG FP");
  EXPECT_EQ(ent->GetDialect()->GetShortName(), "fp");
  EXPECT_EQ(Screen().at(1), "Floating Point BASIC");
}

TEST_F(StatementsTest, NopWordsAloneAreSyntaxErrors) {
  for (const char* w : {"THEN", "ELSE", "TO", "STEP", "AT", "STORE", "RECALL"})
    EXPECT_EQ(Output(w), "?SYNTAX ERROR") << w;
  EXPECT_EQ(Output("IN#3"), "");
  EXPECT_EQ(Output("EXIT"), "");
}

TEST_F(StatementsTest, FlushClearsRamOnly) {
  // The marks stand on both sides of the edges: 0x10 and 0x20000 must survive, those between them
  // must be cleared.
  for (int64_t a : {0x10, 0x100, 0x9FFF, 0xBFFF, 0x10000, 0x1FFFF, 0x20000}) ent->SetMemory(a, 77);
  // What these two addresses hold is not fixed by the test, so it is read before FLUSH and
  // compared afterwards.
  const uint64_t ioBefore = mm->ReadInterpreterMemory(0, 0xC0FF);
  const uint64_t highBefore = mm->ReadInterpreterMemory(0, 0xF1ECA);
  Type("FLUSH");
  EXPECT_EQ(ent->GetMemory(int64_t{0x10}), 77u);
  for (int64_t a : {0x100, 0x9FFF, 0xBFFF, 0x10000, 0x1FFFF}) EXPECT_EQ(ent->GetMemory(a), 0u) << a;
  EXPECT_EQ(ent->GetMemory(int64_t{0x20000}), 77u);
  EXPECT_EQ(mm->ReadInterpreterMemory(0, 0xC0FF), ioBefore);
  EXPECT_EQ(mm->ReadInterpreterMemory(0, 0xF1ECA), highBefore);
}

TEST_F(StatementsTest, BoopRunsOverThreeTurnsAndFails) {
  Home();
  // Parse and not Type, which would run the statement to its end and hide how many turns it takes.
  ent->Parse("BOOP");
  for (int turn = 0; turn < 4; ++turn) {
    // Steps over the wait the last turn asked for; max keeps the clock from running backwards when
    // there was none.
    clock.now = std::max(clock.now.load(), ent->GetWaitUntil().time_since_epoch().count());
    ent->RunStatementDirect();
  }
  EXPECT_EQ(Screen(), (std::vector<std::string>{"init", "exec", "done", "?TESTING EXCEPTIONS"}));
  EXPECT_EQ(ent->GetState(), types::EntityState::STOPPED);
}

}  // namespace
}  // namespace kestrodyn::applesoft::testing
