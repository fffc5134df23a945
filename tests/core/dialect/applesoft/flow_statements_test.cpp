// Program flow: jumps, subroutines and ON, IF, the error trap, FOR and NEXT, RUN, and stopping, continuing and
// clearing, each through typed program lines, RUN and the screen read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dialect/applesoft/standard_command_asfor.h"
#include "core/dialect/applesoft/standard_command_onerr.h"
#include "core/dialect/applesoft/standard_command_return.h"
#include "core/interfaces/call_stack.h"
#include "core/memory/cells.h"
#include "core/types/loop_stack.h"
#include "core/types/persp_camera_data.h"
#include "program_fixture.h"

namespace kestrodyn::applesoft::testing {
namespace {

struct FlowTest : StatementFixture {
  // Types the program over an empty one and runs it; what the screen shows.
  std::string Run(const std::vector<std::string>& lines, const std::string& run = "RUN") {
    Type("NEW");
    for (const auto& l : lines) Type(l);
    return Output(run);
  }
  std::string Value(const std::string& expression) {
    auto [v, err] = Eval(expression);
    return err ? err.Text() : v->Content;
  }
};

TEST_F(FlowTest, ForAndNext) {
  const struct {
    std::vector<std::string> program;
    const char* want;
  } cases[] = {
      {{"10 FOR I=1 TO 3:PRINT I;:NEXT:PRINT \" \";I"}, "123 4"},
      // The direction is the step's sign alone: the body runs once.
      {{"10 FOR I=1 TO 10 STEP -1:PRINT I;:NEXT:PRINT \" \";I"}, "1 0"},
      {{"10 FOR I=10 TO 1:PRINT I;:NEXT:PRINT \" \";I"}, "10 11"},
      {{"10 FOR I=10 TO 1 STEP -3:PRINT I;\",\";:NEXT:PRINT I"}, "10,7,4,1,-2"},
      {{"10 FOR I=-10 TO -5:PRINT \"*\";:NEXT:PRINT I"}, "******-4"},
      {{"10 FOR I=5 TO 5 STEP 0:PRINT I;:NEXT:PRINT \" \";I"}, "5 5"},
      {{"10 FOR I=1 TO 2:FOR J=1 TO 2:PRINT I;J;\" \";:NEXT J,I"}, "11 12 21 22"},
      {{"10 FOR I=1 TO 2", "20 FOR J=1 TO 2", "30 PRINT I;J;\" \";", "40 NEXT", "50 NEXT"}, "11 12 21 22"},
      // A FOR of the same variable replaces the open loop.
      {{"10 FOR I=1 TO 2:FOR I=7 TO 8:PRINT I;:NEXT I:PRINT \"E\";:NEXT I"}, "78E|?NEXT WITHOUT FOR AT LINE 10"},
      {{"10 NEXT"}, "?NEXT WITHOUT FOR AT LINE 10"},
      {{"10 FOR I=1 TO 2:NEXT X"}, "?NEXT WITHOUT FOR AT LINE 10"},
      {{"10 FOR I=1 TO 2:NEXT I,,J"}, "?SYNTAX ERROR AT LINE 10"},
      {{"10 FOR I=1 TO \"A\""}, "?TYPE MISMATCH ERROR AT LINE 10"},
      {{"10 FOR I=\"A\" TO 2"}, "?TYPE MISMATCH ERROR AT LINE 10"},
      {{"10 FOR I=1 TO 2 STEP \"A\""}, "?TYPE MISMATCH ERROR AT LINE 10"},
      {{"10 FOR I=1 TO 1/0"}, "?DIVIDE BY ZERO ERROR AT LINE 10"},
      {{"10 FOR A%=1 TO 2"}, "?FOR VARIABLE A% MUST BE A NUMBER AT LIN|E 10"},
      {{"10 FOR I=1 STEP 2 TO 3"}, "?SYNTAX ERROR AT LINE 10"},
      {{"10 FOR I TO 3"}, "?SYNTAX ERROR AT LINE 10"},
  };
  for (const auto& c : cases) EXPECT_EQ(Run(c.program), c.want) << c.program[0];
  EXPECT_EQ(Output("FOR K=1 TO 3:PRINT K;:NEXT"), "123");
}

TEST_F(FlowTest, OpenLoopsStayInsideTheirRecord) {
  std::vector<std::string> program;
  for (int n = 1; n <= 29; ++n) program.push_back(std::to_string(n) + " FOR V" + std::to_string(n) + "=1 TO 2");
  EXPECT_EQ(Run(program), "?OUT OF MEMORY ERROR AT LINE 29");
  EXPECT_EQ(ent->GetLoopStack()->Size(), kMaxOpenLoops);
  const auto words = ent->GetLoopStack()->MarshalBinary();
  ASSERT_EQ(words.size(), 253u);
  for (size_t i = 0; i < words.size(); ++i)
    ASSERT_EQ(mm->ReadInterpreterMemorySilent(0, 0xFF00 + static_cast<int>(i)), words[i]) << i;
}

TEST_F(FlowTest, JumpsAndSubroutines) {
  const struct {
    std::vector<std::string> program;
    const char* want;
  } cases[] = {
      {{"10 GOSUB 100:PRINT \"B\";:GOSUB 100", "20 PRINT \"C\";:END", "100 PRINT \"S\";:RETURN"}, "SBSC"},
      {{"10 GOSUB 100:PRINT \"B\"", "20 END", "100 GOSUB 200:PRINT \"R\";:RETURN", "200 PRINT \"T\";:RETURN"}, "TRB"},
      {{"10 GOSUB 100:PRINT \"B\"", "20 END", "100 POP:PRINT \"P\";:RETURN"},
       "P|?RETURN WITHOUT GOSUB ERROR AT LINE 100"},
      {{"10 PRINT 1", "30 RETURN"}, "1|?RETURN WITHOUT GOSUB ERROR AT LINE 30"},
      {{"10 POP"}, "?RETURN WITHOUT GOSUB ERROR AT LINE 10"},
      // The call returns to the RETURN itself, which runs again.
      {{"10 GOSUB 20", "20 RETURN"}, "?RETURN WITHOUT GOSUB ERROR AT LINE 20"},
      // Loops opened in a subroutine are gone after RETURN.
      {{"10 GOSUB 100:NEXT", "100 FOR I=1 TO 2:RETURN"}, "?NEXT WITHOUT FOR AT LINE 10"},
      {{"10 GOTO 100.7", "100 PRINT \"H\""}, "H"},
      {{"10 GOTO 99.5"}, "?LINE DOES NOT EXIST (99.5) AT LINE 10"},
      {{"10 GOTO \"A\""}, "?LINE NUMBER MUST BE NUMERIC (A) AT LINE| 10"},
      {{"10 GOTO"}, "?LINE NUMBER REQUIRED AT LINE 10"},
      {{"10 GOSUB 1/0"}, "?DIVIDE BY ZERO ERROR AT LINE 10"},
      {{"10 X=50:GOSUB X*2:PRINT \"B\"", "20 END", "100 PRINT \"S\";:RETURN"}, "SB"},
      {{"10 GOSUB 99.5"}, "?LINE DOES NOT EXIST (99.5) AT LINE 10"},
      {{"10 GOSUB X+7"}, "?LINE DOES NOT EXIST (7) AT LINE 10"},
      {{"10 GOSUB \"A\""}, "?LINE NUMBER MUST BE NUMERIC (A) AT LINE| 10"},
      {{"10 GOSUB"}, "?LINE NUMBER REQUIRED AT LINE 10"},
      {{"10 ON 2 GOTO 100,200,300", "100 PRINT 1:END", "200 PRINT 2:END", "300 PRINT 3"}, "2"},
      {{"10 ON 1.9 GOTO 100,200", "20 PRINT \"F\":END", "100 PRINT 1"}, "1"},
      {{"10 ON 0 GOTO 100:ON 4 GOTO 100,100,100:PRINT \"F\":END", "100 PRINT 1"}, "F"},
      {{"10 A%=1:ON 1 GOTO 100,A%", "100 PRINT 1"}, "?SYNTAX ERROR AT LINE 10"},
      {{"10 ON 2 GOSUB 100,200:PRINT \"B\"", "20 END", "100 PRINT 1", "200 PRINT 2;:RETURN"}, "2B"},
      {{"10 ON 1 GOTO 999"}, "?LINE DOES NOT EXIST (999) AT LINE 10"},
      {{"10 ON 1 PRINT 5"}, "?SYNTAX ERROR AT LINE 10"},
  };
  for (const auto& c : cases) EXPECT_EQ(Run(c.program), c.want) << c.program[0];
  // 31 calls fit the call record; the 32nd does not.
  EXPECT_EQ(Run({"10 N=N+1:GOSUB 10"}), "?OUT OF MEMORY ERROR AT LINE 10");
  EXPECT_EQ(Value("N"), "32");
  EXPECT_EQ(ent->GetStack()->Size(), 31);  // kept, as for any stop that CONT can go on from
  Run({"10 END"});
  EXPECT_EQ(ent->GetStack()->Size(), 0);
}

TEST_F(FlowTest, ReturnWithoutCallCanBeSilent) {
  StandardCommandRETURN silent;
  silent.SilentWithoutCall = true;
  EXPECT_FALSE(silent.Execute(nullptr, *ent, {}, nullptr, {}).second);
  EXPECT_EQ(StandardCommandRETURN{}.Execute(nullptr, *ent, {}, nullptr, {}).second.Text(),
            "RETURN WITHOUT GOSUB ERROR");
}

TEST_F(FlowTest, JumpsTypedAtThePrompt) {
  Run({"10 PRINT \"TEN\"", "100 PRINT \"H\";X", "150 END", "200 X=X+1:PRINT \"S\";X;:RETURN"});
  Type("X=5");
  // GOTO starts the program at the target and keeps the variables.
  EXPECT_EQ(Output("GOTO 100"), "H5");
  // A missing target is the typed line's error: nothing starts.
  EXPECT_EQ(Output("GOTO 50:PRINT \"NO\""), "?LINE DOES NOT EXIST (50)");
  EXPECT_EQ(ent->GetState(), types::EntityState::STOPPED);
  // GOSUB calls into the program and comes back to the typed line.
  EXPECT_EQ(Output("GOSUB 200:PRINT \" BACK\";X"), "S6 BACK6");
  EXPECT_EQ(Output("GOSUB 50"), "?LINE DOES NOT EXIST (50)");
}

TEST_F(FlowTest, If) {
  const struct {
    const char* line;
    const char* want;
  } cases[] = {
      {"10 IF 1 THEN PRINT 1:PRINT 2", "1|2"},
      {"10 IF 0 THEN PRINT 1:PRINT 2", ""},
      {"10 IF 0 THEN PRINT 1 ELSE PRINT 2:PRINT 3", "2|3"},
      {"10 IF 0.5 THEN PRINT \"T\"", "T"},
      {"10 IF -0.5 THEN PRINT \"T\"", "T"},
      {"10 IF \"\" THEN PRINT \"T\"", ""},
      {"10 IF \"A\" THEN PRINT \"T\"", "T"},
      {"10 IF 1 THEN 100", "H"},
      {"10 IF 1 GOTO 100", "H"},
      {"10 IF 1 THEN GOTO 100", "H"},
      {"10 IF 0 THEN 50 ELSE 100", "H"},
      {"10 IF 1 THEN", ""},
      {"10 IF 1/0 THEN PRINT \"T\"", "?DIVIDE BY ZERO ERROR AT LINE 10"},
      {"10 IF 1 PRINT 2", "?SYNTAX ERROR AT LINE 10"},
      {"10 THEN PRINT 2", "?SYNTAX ERROR AT LINE 10"},
      // The outer IF takes the first THEN and the first ELSE.
      {"10 IF 1 THEN IF 0 THEN PRINT 1 ELSE PRINT 2", ""},
      {"10 IF 0 THEN IF 1 THEN PRINT 1 ELSE PRINT 2", "2"},
      {"10 IF 1 THEN PRINT 1/0", "?DIVIDE BY ZERO ERROR AT LINE 10"},
  };
  for (const auto& c : cases) EXPECT_EQ(Run({c.line, "99 END", "100 PRINT \"H\""}), c.want) << c.line;
  // Typed at the prompt, a false IF skips the rest of the typed line.
  EXPECT_EQ(Output("IF 0 THEN PRINT 1:PRINT 2"), "");
  EXPECT_EQ(Output("IF 1 THEN PRINT 1:PRINT 2"), "1|2");
}

TEST_F(FlowTest, ErrorTrap) {
  // The handler finds the error's number at 222 and its line at 218 and 219; RESUME goes on after it.
  EXPECT_EQ(Run({"10 ONERR GOTO 100", "20 X=1/0", "30 PRINT \"B\"", "40 END", "100 PRINT \"T\";:RESUME"}), "TB");
  EXPECT_EQ(ent->GetMemory(222), 133u);
  EXPECT_EQ(ent->GetMemory(218) + 256 * ent->GetMemory(219), 20u);
  EXPECT_EQ(Run({"10 ONERR GOTO 100", "20 GOTO 999:PRINT \"B\"", "30 END", "100 PRINT \"T\";:RESUME"}), "TB");
  EXPECT_EQ(ent->GetMemory(222), 90u);
  // A second error goes to the trap again.
  EXPECT_EQ(Run({"10 ONERR GOTO 100", "20 X=1/0:Y=1/0:PRINT \"B\"", "30 END", "100 N=N+1:PRINT N;:RESUME"}), "1||2B");
  EXPECT_EQ(Run({"10 ONERR GOTO 100.9", "20 X=1/0", "100 PRINT \"T\""}), "T");
  EXPECT_EQ(Run({"10 ONERR GOTO 100+10"}), "?SYNTAX ERROR AT LINE 10");
  EXPECT_EQ(Run({"10 ONERR GOTO 500", "20 X=1/0"}), "?DIVIDE BY ZERO ERROR AT LINE 20");
  // Before any error is taken RESUME does nothing, also after a new run.
  EXPECT_EQ(Run({"10 RESUME:PRINT \"A\""}), "A");
  // Typed lines are never trapped.
  Run({"10 ONERR GOTO 100", "20 END", "100 PRINT \"T\""});
  EXPECT_EQ(Output("X=1/0"), "?DIVIDE BY ZERO ERROR");
}

// Every error number a handler can find at 222, each raised the way a program meets it. The texts differ from the
// classic names ("REDECLARED ARRAY", "UNKNOWN USER FUNCTION: G"), so the number follows the kind of error.
using TrapTest = ProgramFixture;

TEST_F(TrapTest, ErrorNumbersFollowTheKind) {
  const std::string deep = std::string(70, '(') + "1" + std::string(70, ')');
  const struct {
    int64_t code;
    std::string line;  // line 20 of a program trapping to line 100
    std::string keys = "";  // typed while the program waits
  } cases[] = {
      {.code = 0, .line = "20 NEXT"},
      {.code = 16, .line = "20 PRINT ((1"},
      {.code = 22, .line = "20 RETURN"},
      {.code = 42, .line = "20 READ A"},
      {.code = 53, .line = "20 X=SQR(-1)"},
      {.code = 69, .line = "20 X=1E38*10"},
      {.code = 77, .line = "20 GOSUB 20"},
      {.code = 90, .line = "20 GOTO 999"},
      {.code = 107, .line = "20 DIM A(2):A(5)=1"},
      {.code = 120, .line = "20 DIM A(2):DIM A(3)"},
      {.code = 133, .line = "20 X=1/0"},
      {.code = 163, .line = "20 A$=1"},
      {.code = 176, .line = "20 A$=\"XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX\":A$=A$+A$+A$+A$+A$"},
      {.code = 191, .line = "20 X=" + deep},
      {.code = 224, .line = "20 X=FN G(1)"},
      {.code = 255, .line = "20 GET K$", .keys = "\x03"},
  };
  for (const auto& c : cases) {
    Keys(c.keys);
    EXPECT_EQ(RunProgram({"10 ONERR GOTO 100", c.line, "30 END", "100 PRINT PEEK(222)"}), std::to_string(c.code))
        << c.line;
  }
  // No statement raises these; a message of the kind still gets its number, and one of no kind counts as syntax.
  const struct {
    const char* text;
    int64_t code;
  } texts[] = {{"RANGE ERROR", 2},    {"END OF DATA", 5},   {"FILE NOT FOUND", 6}, {"REENTER", 254},
               {"Syntax error", 16},  {"REDIM'D ARRAY", 120}, {"UNDEFINED FUNCTION", 224}, {"BREAK", 255},
               {"DIVISION BY ZERO", 133}, {"SOMETHING ELSE", 16}};
  for (const auto& t : texts) EXPECT_EQ(ErrorCode(Error(t.text)), t.code) << t.text;
}

TEST_F(FlowTest, StopContEndNewClear) {
  EXPECT_EQ(Run({"10 PRINT 1", "20 STOP:PRINT 2", "30 PRINT 3"}), "1|?BREAK AT LINE 20");
  EXPECT_EQ(Output("CONT"), "2|3");
  EXPECT_EQ(Run({"0 STOP", "10 PRINT 1"}), "?BREAK AT LINE 0");
  EXPECT_EQ(Run({"10 PRINT 1/0:PRINT 2", "20 PRINT 3"}), "?DIVIDE BY ZERO ERROR AT LINE 10");
  EXPECT_EQ(Output("CONT"), "2|3");
  EXPECT_EQ(Run({"10 PRINT 1:END:PRINT 2"}), "1");
  EXPECT_EQ(Output("CONT"), "");
  EXPECT_EQ(Run({"10 CONT"}), "?CANNOT CONTINUE AT LINE 10");
  EXPECT_EQ(Output("STOP:END:PRINT 1"), "1");
  EXPECT_EQ(Run({"10 A=1:GOSUB 100:PRINT A;:CLEAR:PRINT A", "20 END", "100 CLEAR:RETURN"}), "10");
  // NEW is no statement inside a program line.
  Run({"10 PRINT 1"});
  Type("NEW");
  EXPECT_EQ(ent->GetCode().Size(), 0);
  EXPECT_EQ(ent->GetState(), types::EntityState::EMPTY);
}

// A stop inside a subroutine keeps it open: CONT goes on there and its RETURN comes back; what is typed at the
// prompt meanwhile sees it.
TEST_F(FlowTest, AStopInsideASubroutineKeepsItForCont) {
  const std::vector<std::string> program = {"10 GOSUB 100:PRINT \"B\";", "20 PRINT \"C\"", "30 END",
                                            "100 PRINT \"S\";:STOP:PRINT \"T\";", "110 RETURN"};
  EXPECT_EQ(Run(program), "S|?BREAK AT LINE 100");
  EXPECT_EQ(ent->GetStack()->Size(), 1);
  EXPECT_EQ(Output("PRINT 7"), "7");
  EXPECT_EQ(Output("CONT"), "TBC");
  EXPECT_EQ(ent->GetStack()->Size(), 0);
  // An error inside the subroutine stops it the same way.
  EXPECT_EQ(Run({"10 GOSUB 100:PRINT \"B\"", "20 END", "100 X=1/0:PRINT \"T\";", "110 RETURN"}),
            "?DIVIDE BY ZERO ERROR AT LINE 100");
  EXPECT_EQ(Output("CONT"), "TB");

  // Typed at the prompt: a GOSUB comes back to the typed line, RETURN goes back into the program.
  Run(program);
  EXPECT_EQ(Output("GOSUB 110:PRINT \"D\""), "D");
  EXPECT_EQ(Output("GOSUB 110"), "");
  EXPECT_EQ(ent->GetStack()->Size(), 1);
  EXPECT_EQ(Output("RETURN"), "BC");
  // GOTO starts the program there; RETURN then still comes back from the kept subroutine.
  Run(program);
  EXPECT_EQ(Output("GOTO 110"), "BC");
  // CLEAR drops the subroutine with the variables; so do NEW and a new run.
  Run(program);
  Type("A=5");
  Type("CLEAR");
  EXPECT_EQ(ent->GetStack()->Size(), 0);
  EXPECT_EQ(Value("A"), "0");
  EXPECT_EQ(Output("CONT"), "T|?RETURN WITHOUT GOSUB ERROR AT LINE 110");
  Run(program);
  Type("NEW");
  EXPECT_EQ(ent->GetStack()->Size(), 0);
}

TEST_F(FlowTest, ClassicPrograms) {
  const struct {
    const char* name;
    std::vector<std::string> program;
    const char* want;
  } cases[] = {
      {"times table", {"10 FOR I=1 TO 3:FOR J=1 TO 3:PRINT I*J;\" \";:NEXT J:PRINT:NEXT I"}, "1 2 3|2 4 6|3 6 9"},
      {"fibonacci", {"10 A=0:B=1", "20 FOR I=1 TO 10:PRINT A;\" \";:C=A+B:A=B:B=C:NEXT"}, "0 1 1 2 3 5 8 13 21 34"},
      {"nested gosubs",
       {"10 GOSUB 100:PRINT \"D\"", "20 END", "100 PRINT \"A\";:GOSUB 200:PRINT \"C\";:RETURN",
        "200 PRINT \"B\";:RETURN"},
       "ABCD"},
      {"countdown", {"10 N=5", "20 PRINT N;:N=N-1:IF N>0 THEN 20", "30 PRINT \" GO\""}, "54321 GO"},
      {"factorial", {"10 F=1:FOR I=1 TO 10:F=F*I:NEXT:PRINT F"}, "3628800"},
      {"odd sum", {"10 FOR I=1 TO 99 STEP 2:S=S+I:NEXT:PRINT S"}, "2500"},
      {"gcd",
       {"10 A=1071:B=462", "20 IF A=B THEN 60", "30 IF A>B THEN A=A-B:GOTO 20", "40 B=B-A:GOTO 20", "60 PRINT A"},
       "21"},
      {"menu",
       {"10 FOR K=3 TO 1 STEP -1:ON K GOSUB 100,200,300:NEXT:END", "100 PRINT \"ONE\";:RETURN",
        "200 PRINT \"TWO\";:RETURN", "300 PRINT \"THREE\";:RETURN"},
       "THREETWOONE"},
      {"prime sieve",
       // A FOR body runs at least once, so only the factors up to the root mark.
       {"10 N=30:DIM P(30)", "20 FOR I=2 TO N:IF P(I) THEN 50", "30 PRINT I;\" \";",
        "40 IF I*I<=N THEN FOR J=I*I TO N STEP I:P(J)=1:NEXT J", "50 NEXT I"},
       "2 3 5 7 11 13 17 19 23 29"},
      {"string reversal",
       {"10 A$=\"KESTREL\":B$=\"\"", "20 FOR I=LEN(A$) TO 1 STEP -1:B$=B$+MID$(A$,I,1):NEXT:PRINT B$"}, "LERTSEK"},
      {"data-driven table",
       {"10 FOR I=1 TO 3:READ N$,P:PRINT N$;\"=\";P*2;\" \";:NEXT", "20 DATA APPLE,1,PEAR,2,FIG,3"},
       "APPLE=2 PEAR=4 FIG=6"},
  };
  for (const auto& c : cases) EXPECT_EQ(Run(c.program), c.want) << c.name;
}

// About 20,000 statements: more than one typed line is driven for.
TEST_F(FlowTest, BubbleSortOfAHundred) {
  Type("NEW");
  for (const char* line :
       {"10 DIM A(100):FOR I=1 TO 100:A(I)=(I*37) - INT(I*37/101)*101:NEXT",
        "20 FOR I=1 TO 99:FOR J=1 TO 100-I:IF A(J)>A(J+1) THEN T=A(J):A(J)=A(J+1):A(J+1)=T", "30 NEXT J:NEXT I",
        "40 S=0:FOR I=1 TO 99:IF A(I)>A(I+1) THEN S=S+1", "50 NEXT:PRINT A(1);\" \";A(100);\" \";S"})
    Type(line);
  Home();
  ent->Parse("RUN");
  Drive(1'000'000);
  EXPECT_EQ(Screen().back(), "1 100 0");
}

// A program loader the tests control: "GOOD" stores a one-line program, any other name fails.
class NamedLoad final : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>&, interfaces::Interpretable& caller,
                                    const types::TokenList& tokens, std::shared_ptr<types::Algorithm>,
                                    types::CodeRef) override {
    names.push_back(tokens.Size() == 1 ? tokens.Content[0]->Content : "?");
    if (names.back() != "GOOD") return {0, Error("FILE NOT FOUND")};
    caller.Clear();
    caller.Parse("10 PRINT \"LOADED\"");
    return {0, {}};
  }
  std::string Syntax() override { return "LOAD"; }
  std::vector<std::string> names;
};

TEST_F(FlowTest, Run) {
  auto load = std::make_shared<NamedLoad>();
  dialect->AddCommand("load", load);
  const std::vector<std::string> program = {"10 PRINT \"A\";", "30 PRINT \"C\";X"};
  const int64_t record = memory::cell::GFXCameraRecords + 3 * types::PerspCameraData::kWords;
  memory::MemoryControlBlock mcb(mm.get());
  mcb.Add(mm->BlockRead(record, types::PerspCameraData::kWords), record);
  types::PerspCameraData camera(std::move(mcb));
  camera.SetZoom(2);
  EXPECT_EQ(Run(program), "AC0");
  EXPECT_EQ(camera.GetZoom(), 16);  // every graphics camera is back at its defaults
  // A lone number is a start line, at the prompt as in a program.
  EXPECT_EQ(Run(program, "RUN 30"), "C0");
  EXPECT_EQ(Run({"10 X=30:RUN X", "30 PRINT \"C\""}), "C");
  // RUN inside a program starts afresh: the variables are gone (and its TEXT puts the cursor on the bottom
  // line, below the "A").
  EXPECT_EQ(Run({"10 PRINT \"A\";:IF X=0 THEN X=1:RUN 30", "30 PRINT \"C\";X"}), "C0");
  ASSERT_TRUE(load->names.empty());
  // A file that cannot be read changes nothing: the program and the machine's memory stay.
  Run(program);
  ent->SetMemory(int64_t{0x300}, 42);
  EXPECT_EQ(Output("RUN NOFILE"), "?FILE NOT FOUND");
  EXPECT_EQ(load->names.back(), "NOFILE");
  EXPECT_EQ(ent->GetCode().Size(), 2);
  EXPECT_EQ(ent->GetMemory(0x300), 42u);
  // A file run at the prompt starts the loaded program on a wiped machine.
  EXPECT_EQ(Output("RUN GOOD"), "LOADED");
  EXPECT_EQ(ent->GetMemory(0x300), 0u);
  for (int n = 0; n < 4; ++n) EXPECT_EQ(mm->IntGetPaddleValue(0, n), 127u);
}

}  // namespace
}  // namespace kestrodyn::applesoft::testing
