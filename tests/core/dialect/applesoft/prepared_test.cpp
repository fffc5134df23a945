// Prepared statements against their tokens: every program runs to the same screen, the same memory and the same
// waits both ways; and a prepared line is made anew when its tokens change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dialect/applesoft/expression.h"
#include "program_fixture.h"
#include "two_paths.h"

namespace kestrodyn::applesoft::testing {
namespace {

// n times open, then inner, then n times close.
std::string Nest(const std::string& open, int n, const std::string& inner, const std::string& close) {
  // Both loops run n times, so the openings and closings balance: Nest("ABS(", 2, "I", ")") gives
  // ABS(ABS(I)). With n at 0 the result is inner alone. An empty close makes a plain prefix chain,
  // as the IF cases need: two levels around PRINT 1 give IF 1 THEN IF 1 THEN PRINT 1. Building the
  // text in loops means that 10000 levels cost no recursion here, so the depth is first met by the
  // code under test.
  std::string out;
  for (int i = 0; i < n; ++i) out += open;
  out += inner;
  for (int i = 0; i < n; ++i) out += close;
  return out;
}

// No expected output is written down for these cases. Each one runs once through prepared
// statements and once through tokens, and the token run is the reference. A new case therefore
// needs only a name and lines; what it proves is that the two paths agree, while exact results
// belong in tests such as NestingStopsWhereTheEvaluatorDoes.
TEST(PreparedStatements, RunAsTheirTokensDo) {
  const struct {
    // Goes into each failure message. All the cases share one test body, so the name is what tells
    // which of them failed. Designated initializers must follow declaration order, so .name stays
    // before .lines in the table.
    const char* name;
    std::vector<std::string> lines;
  } cases[] = {
      {.name = "loops up, down, by nothing and nested",
       .lines = {"10 FOR I = 1 TO 3 : PRINT I; : NEXT", "20 FOR I = 10 TO 1 STEP -3 : PRINT I; : NEXT I",
                 "30 FOR I = 5 TO 5 STEP 0 : PRINT I; : NEXT", "40 FOR J = 1 TO 2 : FOR K = 1 TO 2 : PRINT J*K; : NEXT K, J",
                 "50 PRINT I; J; K", "60 FOR I = 1 TO 2 : NEXT J", "RUN"}},
      {.name = "a loop by tenths, and one stepped past the five-byte range",
       .lines = {"10 FOR I = 0 TO 1 STEP 0.1 : PRINT I; : NEXT : PRINT I", "20 FOR I = 1.6E38 TO 1.7E38 STEP 5E37",
                 "30 PRINT I : NEXT I", "RUN", "PRINT I"}},
      {.name = "arithmetic at nine digits and its errors",
       .lines = {"10 A = 1 / 3 : B = A * 3 : C = 2 ^ 31 : D = -A", "20 PRINT A; B; C; D; 1E-20; 999999999.5",
                 "30 E = 1E30 * 1E30", "RUN", "PRINT A + 2 * -A; 7 % 3; -7 % 3; 5 XOR 3; NOT A", "PRINT 1 / 0"}},
      {.name = "integers and their stores",
       .lines = {"10 A% = -1.5 : B% = 2.99 : C% = 40000 : D% = A% * B%", "20 PRINT A%; B%; C%; D%", "30 A% = \"X\"",
                 "RUN"}},
      {.name = "strings, functions and the string space",
       .lines = {"10 FOR I = 1 TO 300 : S$ = \"N\" + STR$(I) : L = L + LEN(S$) + ASC(MID$(S$, 2, 1)) : NEXT",
                 "20 PRINT S$; L; LEFT$(S$, 2); RIGHT$(S$, 2); CHR$(65); VAL(\"12X\"); INT(-2.5); FRE(0) > 0",
                 "30 T$ = S$ + S$ : PRINT T$ < S$, \"A\" + 1.50", "RUN"}},
      {.name = "text elements read where they are",
       .lines = {"10 DIM A$(3), B(2) : A$(1) = \"HELLO\" : A$(2) = CHR$(200) + \"X\" : I = 1.7",
                 "20 PRINT LEN(A$(1)); ASC(A$(I)); MID$(A$(1), 2, 2); LEFT$(A$(2), 1) = CHR$(200);",
                 "25 PRINT RIGHT$(A$(1) + A$(3), 3)",
                 "30 X = LEN(A$(2)) + LEN(A$(3)) + LEN(C$(1)) : S$ = A$(1) + A$(1) : T$ = A$(1) : PRINT X; S$; T$",
                 "40 PRINT A$(1) < A$(2); A$(1) = \"HELLO\"; LEN(A$(4))", "RUN", "PRINT ASC(A$(3))",
                 "PRINT LEN(B(1))", "PRINT LEN(A$(-1))", "PRINT LEN(B$(1, 2)) + LEN(A$(1))"}},
      {.name = "arrays made by use and by DIM",
       .lines = {"10 X(3) = 7 : PRINT X(3); X(4); X(10)", "20 DIM A(100), B$(3, 3)",
                 "30 FOR I = 0 TO 100 : A(I) = I * I : NEXT : B$(2, 1) = \"HI\"", "40 PRINT A(50); B$(2, 1); A(I - 1)",
                 "50 A(101) = 1", "RUN", "PRINT X(12)"}},
      {.name = "jumps, conditions and subroutines",
       .lines = {"10 N = 0", "20 N = N + 1 : IF N < 5 THEN 20", "30 IF N = 5 THEN PRINT \"FIVE\" : GOSUB 100",
                 "40 IF N > 9 THEN PRINT \"NO\" : ELSE PRINT \"ELSE\"", "50 GOTO 70", "60 PRINT \"SKIPPED\"",
                 "70 ON 2 GOTO 80, 90", "80 PRINT \"ONE\"", "90 END", "100 PRINT \"SUB\" : RETURN", "RUN", "GOTO 99"}},
      {.name = "conditions of every kind, and jumps to computed and missing lines",
       .lines = {"10 IF \"\" THEN PRINT \"EMPTY\"", "20 IF \"X\" THEN PRINT \"TEXT\" : IF 0.5 THEN PRINT \"HALF\"",
                 "30 IF 1E-30 * 1E-30 THEN PRINT \"TINY\"", "40 IF A THEN 10 : PRINT \"SKIPPED\"",
                 "50 IF 1 GOTO 70", "60 PRINT \"NOT HERE\"", "70 IF 1 THEN IF 0 THEN PRINT \"NO\" : ELSE PRINT \"ELSE\"",
                 "80 X = 2.7 : GOTO X * 50 - 35", "90 PRINT \"NOR HERE\"", "100 IF 1 THEN B = B + 1 : PRINT B",
                 "110 IF B < 3 THEN 100", "120 GOTO A$", "RUN", "GOTO 12.9", "GOTO", "IF 1 THEN 12345", "IF 1 THEN",
                 "IF -0 THEN PRINT \"NEG\"", "IF X$ GOTO 10", "GOTO 1E10"}},
      {.name = "variables that go and come back",
       .lines = {"10 A = 1 : B = 2 : CLEAR : PRINT A; B", "20 A = 3 : DIM Z(5) : C = A + 1 : PRINT A; C",
                 "30 DEF FN F(X) = X * X + A : PRINT FN F(3)", "RUN"}},
      {.name = "errors trapped and reported",
       .lines = {"10 ONERR GOTO 100", "20 A = 1 / 0", "30 PRINT \"NOT HERE\"", "100 PRINT \"TRAPPED\"; PEEK(222)",
                 "110 ONERR GOTO 200 : X = Y(20)", "200 PRINT \"AGAIN\"", "RUN", "A$ = 5", "B = (1", "C 5", "NEXT"}},
      {.name = "names read before they are variables, then made one way or the other",
       .lines = {"10 FOR I = 1 TO 3 : IF Q < 1 THEN PRINT Q; Q$; LEN(Q$); Q%;", "20 NEXT : DIM Q(2) : PRINT Q(1)",
                 "30 Q = 4 : Q$ = \"S\" : PRINT Q; Q$; Q(2)", "RUN", "PRINT Q; R; R$", "CLEAR : PRINT Q; Q$"}},
      {.name = "jumps to lines stored, replaced, put between and deleted after a run",
       .lines = {"10 PRINT \"A\";", "20 IF 1 THEN 40", "30 PRINT \"C\";", "40 PRINT \"D\"; : GOTO 060",
                 "60 PRINT \"E\"", "RUN", "40 PRINT \"F\"; : GOTO 60", "15 PRINT \"G\";", "RUN", "60",
                 "RUN", "GOTO 40", "GOTO 015", "GOTO 050"}},
      {.name = "numbers alone: functions, signs, logic and comparisons, and the forms first assignments keep",
       .lines = {"10 A = ABS(12345678912.5) - Z : A2 = ABS(12345678912.5) : B = INT(12345678912.7)",
                 "15 C = SGN(-0) : D = INT(-1E19) : E = ABS(1E19)",
                 "20 PRINT A; \" \"; A2; \" \"; B; \" \"; C; \" \"; D; \" \"; E",
                 "30 F = -(2 + 3) * -A / 7 : G = NOT F AND 1 OR 0 : H = (F > 1) + (F <= 1E30) - (F <> F)",
                 "40 PRINT F; \" \"; G; \" \"; H; \" \"; INT(-2.5) + SGN(F) * ABS(-0.5)",
                 "50 DIM X(3, 3) : X(1, 2) = 5 : I = 1 : Y = X(I, I + 1) * 2 + X(I + 0.5, 2.9) : PRINT Y",
                 "RUN", "J = 1E38 * 10", "K = 1 / 0", "L = X(4, 1)", "M = -1.70141183E38 * 1", "N = Q * 2 + Q",
                 "PRINT J; K; L; M; N", "IF (2.50) THEN R = ((7.0)) : S = INT((20.50)) : PRINT R; S"}},
      {.name = "texts read, cut and compared, of every length and reach",
       .lines = {"10 T$ = \"HELLO\" : U$ = \"\" : V$ = \"A\" + CHR$(200) + \"B\"",
                 "20 FOR P = -1 TO 7 : A = A + ASC(MID$(T$, P + 2, 1)) + LEN(MID$(T$, P)) + LEN(LEFT$(T$, P))",
                 "30 B = B + LEN(RIGHT$(T$, P)) + LEN(MID$(T$, 2, P)) + (MID$(T$, P + 2) > \"H\") : NEXT",
                 "40 C = LEN(U$) + ASC(U$ + \"Z\") + LEN(W$) + (U$ = W$) + (T$ <> \"HELLO\") + (\"AB\" < \"ABC\")",
                 "50 D = LEN(V$) + ASC(MID$(V$, 2)) + (V$ > T$) : S$ = MID$(T$, 2, 3) : R$ = RIGHT$(\"XYZ\", 2)",
                 "60 IF T$ >= \"HELLO\" AND LEFT$(T$, 1) = \"H\" THEN PRINT \"YES\"",
                 "70 PRINT A; \" \"; B; \" \"; C; \" \"; D; \" \"; S$; R$", "RUN", "E = ASC(\"\")", "F = MID$(T$, 0)",
                 "G = LEN(5)", "PRINT E; F; G"}},
      {.name = "texts joined and made from numbers, long ones, and in a string space that must be collected",
       .lines = {"5 HIMEM: 12000", "10 A$ = \"X\" : FOR I = 1 TO 7 : A$ = A$ + A$ : NEXT : X$ = LEFT$(A$, 60) : PRINT LEN(A$)",
                 "20 B$ = STR$(2.50) + STR$(1E-20) + STR$(-0.000123456789) + STR$(123456789012) + STR$(1 / 3)",
                 "30 Y = (X$ + X$ + X$ + X$ = X$ + X$ + X$ + X$) : Z$ = X$ + X$ + X$ + X$ + \"!\" : PRINT B$; Y; Z$",
                 "40 DIM L$(20) : M$ = X$ + X$ + X$ + X$",
                 "50 FOR K = 1 TO 4 : FOR I = 0 TO 20 : L$(I) = MID$(L$(I), 2) + X$ : M$ = MID$(M$, 2) + \"Z\"",
                 "60 NEXT : NEXT : PRINT M$; L$(3); FRE(0)", "RUN", "A$ = A$ + A$", "C$ = STR$(A$)"}},
      {.name = "a line that deletes itself",
       .lines = {"10 PRINT \"A\"", "20 DEL 10, 30", "30 PRINT \"B\"", "RUN", "LIST"}},
      {.name = "nesting to the evaluator's depth and past it: brackets, calls, subscripts down to a lone variable",
       .lines = {"1 DIM A(2) : A(1) = 1 : I = 1", "10 PRINT " + Nest("(", kMaxExpressionDepth - 1, "1", ")"),
                 "20 PRINT " + Nest("ABS(", kMaxExpressionDepth - 1, "I", ")"),
                 "30 PRINT " + Nest("A(", kMaxExpressionDepth - 1, "I", ")"), "RUN",
                 "10 PRINT " + Nest("A(", kMaxExpressionDepth, "I", ")"), "RUN",
                 "10 PRINT " + Nest("A(", kMaxExpressionDepth + 1, "I", ")"), "RUN",
                 "10 PRINT " + Nest("ABS(", kMaxExpressionDepth, "1", ")"), "RUN",
                 "10 PRINT " + Nest("(", kMaxExpressionDepth, "I", ")"), "RUN"}},
      {.name = "IF inside IF to the evaluator's depth and past it",
       .lines = {"10 " + Nest("IF 1 THEN ", kMaxExpressionDepth, "PRINT 1", ""), "RUN",
                 "10 " + Nest("IF 1 THEN ", kMaxExpressionDepth + 1, "PRINT 1", ""), "RUN",
                 "10 " + Nest("IF 0 THEN PRINT 2 : ELSE ", kMaxExpressionDepth + 1, "PRINT 1", ""), "RUN"}},
      {.name = "typed statements",
       .lines = {"A = 5 : B$ = \"X\" : FOR I = 1 TO 3 : A = A * I : NEXT : PRINT A; B$; I",
                 "PRINT SPEED", "HTAB 10 : PRINT \"AT TEN\""}},
  };
  for (const auto& c : cases) {
    // The two calls differ only in their second argument, true for prepared statements and false
    // for tokens. Keep the lines and the last argument the same in both, or a difference in the
    // results would no longer point to the path taken.
    const PathRun prepared = RunOnePath(c.lines, true, 20000);
    const PathRun tokens = RunOnePath(c.lines, false, 20000);
    // ASSERT leaves the whole test body, so a run that did not succeed on either path also ends
    // the cases after it. The checks below are EXPECTs: one case can report a different screen,
    // different statements and different waits together, and the loop still goes on to the next
    // case.
    ASSERT_TRUE(prepared.ran && tokens.ran) << c.name;
    EXPECT_EQ(prepared.screen, tokens.screen) << c.name;
    EXPECT_EQ(prepared.statements, tokens.statements) << c.name;
    EXPECT_EQ(prepared.waited, tokens.waited) << c.name;
    // The index runs over the size of prepared.memory and is used on both, so the two snapshots
    // must have the same length.
    for (size_t a = 0; a < prepared.memory.size(); ++a) {
      if (prepared.memory[a] != tokens.memory[a]) {
        ADD_FAILURE() << c.name << ": memory differs at " << a;
        // Leaves only the memory loop. One early difference can shift much of what follows it, so
        // a case reports its first differing index, in decimal, and the next case still runs.
        break;
      }
    }
  }
}

// Adds nothing to ProgramFixture but a suite name of its own. GoogleTest does not let TEST and
// TEST_F share a suite, so these tests cannot go under PreparedStatements.
class PreparedLines : public ProgramFixture {};

// However deep the text nests, its preparation and its run stop where the evaluator does; a function that calls
// itself runs out of room, and the error is the one its call gives.
TEST_F(PreparedLines, NestingStopsWhereTheEvaluatorDoes) {
  // One level under the evaluator's limit, and still expected to run for brackets, ABS calls,
  // subscripts and IFs alike. Being derived from the limit, it follows when kMaxExpressionDepth
  // changes; the 10000 in the failing cases is fixed and must stay above the limit.
  constexpr int kFits = kMaxExpressionDepth - 1;
  const std::string tooComplex = "?FORMULA TOO COMPLEX ERROR AT LINE 10";
  const struct {
    // The statement text without a line number; the loop puts the 10 in front.
    std::string line;
    std::string want;
  } cases[] = {
      {.line = "PRINT " + Nest("(", kFits, "1", ")"), .want = "1"},
      {.line = "PRINT " + Nest("(", 10000, "1", ")"), .want = tooComplex},
      {.line = "PRINT " + Nest("ABS(", kFits, "-1", ")"), .want = "1"},
      {.line = "PRINT " + Nest("ABS(", 10000, "-1", ")"), .want = tooComplex},
      {.line = "PRINT " + Nest("A(", kFits, "I", ")"), .want = "1"},
      {.line = "PRINT " + Nest("A(", 10000, "I", ")"), .want = "?INVALID INDEX EXPRESSION AT LINE 10"},
      {.line = Nest("IF 1 THEN ", kFits, "PRINT 1", ""), .want = "1"},
      {.line = Nest("IF 1 THEN ", 10000, "PRINT 1", ""), .want = tooComplex},
      {.line = "DEF FN F(X) = " + Nest("(", 10000, "X", ")") + " : PRINT FN F(1)", .want = tooComplex},
      {.line = "DEF FN F(X) = FN F(X) + 1 : Y = FN F(1)", .want = "?OUT OF MEMORY ERROR AT LINE 10"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RunProgram({"1 DIM A(2) : A(1) = 1 : I = 1", "10 " + c.line}), c.want) << c.line.substr(0, 40);
  // The function is still there to call, and calls that end are not out of room.
  EXPECT_EQ(RunProgram({"10 DEF FN F(X) = X * 2", "20 DEF FN G(X) = FN F(X) + FN F(FN F(X))", "30 PRINT FN G(3)"}),
            "18");
}

// A form fits only the tokens it was made from: a changed line runs as it now reads.
TEST_F(PreparedLines, ChangedLinesArePreparedAnew) {
  EXPECT_EQ(RunProgram({"10 A = 2 : PRINT A * 3"}), "6");
  Type("10 A = 5 : PRINT A * 3");
  // ScreenText is compared whole, so the earlier output has to go before the run. Run only starts
  // the program; Drive then carries it on until its output can be read.
  Home();
  ent->Run(false);
  Drive();
  // 5 * 3. A form left over from the first run would print 6 again.
  EXPECT_EQ(ScreenText(), "15");

  // The same statement with one token swapped in place: PRINT 7 * 3.
  auto code = ent->GetCode();
  // The key is the BASIC line number, not a position. The reference matters: a copy of the line
  // would take the edit and leave the stored program as it was.
  auto& line = code.C->at(10);
  // line[1] is the second statement, PRINT A * 3, and its token 1 is the A. The swap keeps the
  // number of tokens and does not go through Type, so neither the statement's length nor a newly
  // stored line gives the change away; the tokens themselves have to be compared.
  line[1].Content.set(1, types::NewToken(types::TokenType::NUMBER, "7"));
  // Must follow the swap, since until then slot 1 still holds the A.
  line[1].Content[1]->CacheNumber();
  Home();
  ent->Run(false);
  Drive();
  // 7 * 3. A is still set to 5 by the first statement, so a stale form would print 15.
  EXPECT_EQ(ScreenText(), "21");
}

}  // namespace
}  // namespace kestrodyn::applesoft::testing
