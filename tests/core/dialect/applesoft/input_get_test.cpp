// INPUT, PINPUT and GET with keys fed to the keyboard register while the statements wait on the fake clock.
#include <gtest/gtest.h>

#include <string>

#include "program_fixture.h"
#include "core/dialect/applesoft/standard_command_input.h"
#include "core/memory/memory_map.h"
#include "support/assert_ok.h"

namespace kestrodyn::applesoft::testing {
namespace {

// Queues key presses, runs one direct line or a short program, and compares the text screen, its
// rows joined by "|", with the expected text. The statements wait by sleeping on the fake clock,
// so a test can count the polls or step in at a chosen one. Keys left over from one statement
// would be read by the next, so the queue is cleared between cases. The file test feeds INPUT from
// a channel instead, where nothing is prompted for and nothing is asked twice.
struct InputGetTest : ProgramFixture {};

TEST_F(InputGetTest, InputPromptsEchoesAndAssigns) {
  const struct {
    const char* line;
    const char* keys;
    const char* want;
  } cases[] = {
      {"INPUT A,B:PRINT A+B", "1,2\r", "?1,2|3"},
      {"INPUT A,B:PRINT A+B", "1\r2\r", "?1|?2|3"},
      {"INPUT \"N\";A$:PRINT A$", "HI\r", "NHI|HI"},
      {"INPUT \"N\",A$:PRINT A$", "HI\r", "NHI|HI"},
      {"INPUT A,A$:PRINT A;\"[\";A$;\"]\"", "\r\r", "?|?|0[]"},
      {"INPUT A$:PRINT A$", "AB\bC\r", "?AC|AC"},
      {"INPUT A$:PRINT A$", "\bX\n", "?X|X"},  // backspace on nothing; line feed ends the line
      {"PINPUT P$:PRINT P$", "SEC\r", "?***|SEC"},
      {"INPUT A$:PRINT A$", "A, B\r", "?A, B|?EXTRA IGNORED|A"},
      {"INPUT \"X\"", "", "?SYNTAX ERROR"},
      {"INPUT \"X\" - 1;A", "", "?TYPE MISMATCH ERROR"},
      {"INPUT 3", "1\r", "?SYNTAX ERROR"},
  };
  for (const auto& c : cases) {
    keys.clear();
    Keys(c.keys);
    EXPECT_EQ(Say(c.line), c.want) << c.line;
  }
}

TEST_F(InputGetTest, RejectedRepliesAreTypedAgain) {
  // X cannot go into B, so the whole first reply is dropped and the prompt shown again. A ends as
  // 3, not 1, and the two numbers print as 34.
  Keys("1,X\r3,4\r");
  EXPECT_EQ(Say("INPUT \"V\";A,B:PRINT A;B"), "V1,X|?REENTER|V3,4|34");
  keys.clear();
  Keys("1.5E\r-2\r");
  EXPECT_EQ(Say("INPUT N%:PRINT N%"), "?1.5E|?REENTER|?-2|-2");
}

TEST_F(InputGetTest, InputWaitsThroughTheClockAndEndsOnInterrupt) {
  sleeps = 0;
  Keys("7\r");
  EXPECT_EQ(Say("INPUT A:PRINT A"), "?7|7");
  EXPECT_GT(sleeps, 0);
  // How many polls pass before the key arrives is left open; the total only has to be a multiple
  // of 10 ms.
  EXPECT_EQ(clock.slept % 10'000'000, 0) << "polls of 10 ms";

  // No key comes: the slot's interrupt cell ends the wait with nothing typed.
  sleeps = 0;
  // The fifth sleep raises the interrupt of slot 0, so the wait must end after 5 polls, 50 ms in
  // all.
  clock.onSleep = [this] {
    if (++sleeps == 5) mm->IntSetSlotInterrupt(0, true);
  };
  clock.slept = 0;
  EXPECT_EQ(Say("INPUT A$:PRINT \"[\";A$;\"]\""), "?[]");
  EXPECT_EQ(clock.slept, 5 * 10'000'000);
  mm->IntSetSlotInterrupt(0, false);
}

TEST_F(InputGetTest, CtrlCBreaksARunningProgram) {
  // Ctrl-C after AB ends the statement, yet A$ keeps the text typed so far. B$ was not reached and
  // stays empty.
  Keys("AB\x03");
  EXPECT_EQ(RunProgram({"10 INPUT A$,B$", "20 PRINT \"NO\""}), "?AB|?BREAK AT LINE 10");
  EXPECT_EQ(Say("PRINT A$;\"[\";B$;\"]\""), "AB[]");
  ent->SetBreakable(false);
  keys.clear();
  // With breaking switched off the Ctrl-C does not stop the program and Z is still read. Only the
  // first three characters are compared, so the printed length is left open.
  Keys("\x03Z\r");
  EXPECT_EQ(RunProgram({"10 INPUT A$", "20 PRINT LEN(A$)"}).substr(0, 3), "?Z|");
  ent->SetBreakable(true);
}

TEST_F(InputGetTest, InputReadsFieldsOfTheOpenFile) {
  auto layer = files::Layer();
  ASSERT_TRUE(layer);
  ASSERT_OK(layer->DOSOPEN("local", "data.t", 0));
  ASSERT_OK(layer->DOSWRITE("local", "data.t", 0));
  ASSERT_OK(layer->DOSPRINT("local", "data.t", "42,HI\r7\r"));
  ASSERT_OK(layer->DOSCLOSE("local", "data.t"));
  ASSERT_OK(layer->DOSOPEN("local", "data.t", 0));
  ASSERT_OK(layer->DOSREAD("local", "data.t", 0));
  ent->SetInChannel("local/data.t");
  EXPECT_EQ(Say("INPUT A,B$:PRINT A;B$"), "42HI") << "no prompt for a file line";
  // The file runs out in line 30: an error a program can trap.
  EXPECT_EQ(RunProgram({"10 INPUT A", "30 INPUT A", "40 PRINT \"NO\""}),
            "?END OF DATA AT LINE 30");
  EXPECT_EQ(Say("PRINT A"), "7");
  ASSERT_OK(layer->DOSCLOSE("local", "data.t"));

  // A field a numeric variable cannot take is an error: a file cannot be asked again.
  ASSERT_OK(layer->DOSOPEN("local", "data.t", 0));
  ASSERT_OK(layer->DOSWRITE("local", "data.t", 0));
  ASSERT_OK(layer->DOSPRINT("local", "data.t", "X\r"));
  ASSERT_OK(layer->DOSCLOSE("local", "data.t"));
  ASSERT_OK(layer->DOSOPEN("local", "data.t", 0));
  ASSERT_OK(layer->DOSREAD("local", "data.t", 0));
  ent->SetInChannel("local/data.t");
  EXPECT_EQ(Say("INPUT A"), "?SYNTAX ERROR");
  ASSERT_OK(layer->DOSCLOSE("local", "data.t"));
}

TEST_F(InputGetTest, GetTakesSingleKeys) {
  Keys("x5");
  EXPECT_EQ(Say("GET K$,N:PRINT K$;N"), "x5");
  EXPECT_EQ(clock.slept % 25'000'000, 0) << "polls of 25 ms";
  keys.clear();
  Keys("A");
  // Unlike INPUT, GET does not ask again when a numeric variable is given a letter.
  EXPECT_EQ(Say("GET N"), "?SYNTAX ERROR");
  keys.clear();
  Keys("\x03");
  EXPECT_EQ(Say("GET K$"), "?BREAK");
  EXPECT_EQ(Say("GET 1"), "?SYNTAX ERROR");
}

}  // namespace
}  // namespace kestrodyn::applesoft::testing
