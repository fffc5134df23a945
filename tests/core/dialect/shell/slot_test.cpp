// The shell in a slot without a window: typed lines and programs through the
// interpreter's own run loop, their output in the TEXT words, their time on
// the injected clock.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "shell/shell_fixture.h"
#include "support/assert_ok.h"

namespace kestrodyn::shell::testing {
namespace {

class ShellSlot : public ShellFixture {
 protected:
  // Runs the stored program on the clock until it stops.
  void RunProgram() {
    real->Run(false);
    for (int turns = 0; real->IsRunning() && turns < 100000; turns++) {
      const int64_t until =
          std::chrono::duration_cast<std::chrono::nanoseconds>(real->GetWaitUntil().time_since_epoch()).count();
      if (until > clock.now) clock.now = until;
      real->RunStatement();
    }
  }
};

TEST_F(ShellSlot, TypedLinesShowInTheTextWords) {
  real->ParseImm(R"(display "hi")");
  EXPECT_EQ(Screen().back(), "hi");
  real->ParseImm(R"(display "a" + "b" : ? 6 * 7)");
  EXPECT_EQ(Screen().back(), "42");
  EXPECT_EQ(real->GetPrompt(), "$");

  mm->WriteGlobal(memory::MemoryMap::MEMBASE(0) + memory::cell::SpeakerTone, 0);
  real->ParseImm("foo");
  EXPECT_EQ(Screen().back(), "error: Unrecognised command: foo");
  EXPECT_EQ(ToneCell(), 933u);
}

TEST_F(ShellSlot, AFailingStatementStopsTheProgramAtItsLine) {
  apple2helpers::TEXT80(*real);
  for (const char* line : {"10 display 1", "20 foo", "30 display 3"}) ASSERT_OK(shell->Parse(*real, line));
  RunProgram();
  EXPECT_EQ(real->GetState(), EntityState::STOPPED);
  const auto screen = Screen();
  EXPECT_EQ(screen[screen.size() - 2], "1");
  EXPECT_EQ(screen.back(), "error: Unrecognised command: foo AT LINE 20");

  // A wrapped command's failure stops it the same way.
  Held("cls")->error = Error("DISK FULL");
  for (const char* line : {"20 cls", "30 display 3"}) ASSERT_OK(shell->Parse(*real, line));
  RunProgram();
  EXPECT_EQ(Screen().back(), "error: DISK FULL AT LINE 20");
}

TEST_F(ShellSlot, AThousandCommandsTakeTheirTime) {
  for (int n = 1; n <= 1000; n++) ASSERT_OK(shell->Parse(*real, std::to_string(n) + " cls"));
  const int64_t start = clock.now;
  RunProgram();
  EXPECT_EQ(real->GetState(), EntityState::STOPPED);
  const double seconds = static_cast<double>(clock.now - start) / 1e9;
  EXPECT_NEAR(seconds, 0.625, 0.625 * 0.05);
  EXPECT_EQ(std::count(log->lines.begin(), log->lines.end(), "StandardCommandCLS: "), 1000);
}

TEST_F(ShellSlot, MachineFunctionsReadTheSlot) {
  const struct {
    const char* line;
    const char* want;
  } cases[] = {
      {.line = "display peek(768)", .want = "42"},
      {.line = "display pdl(1)", .want = "200"},
      {.line = "display scrn(3, 46)", .want = "9"},
      {.line = R"(display "abc"; pos(0))", .want = "abc3"},
  };
  for (const auto& c : cases) {
    apple2helpers::Clearscreen(*real);
    apple2helpers::Gotoxy(*real, 0, 0);
    real->SetMemory(768, 42);
    mm->IntSetPaddleValue(0, 1, 200);
    apple2helpers::LOGRPlot40(*real, 3, 46, 9);
    real->ParseImm(c.line);
    EXPECT_EQ(Screen().front(), c.want) << c.line;
  }
}

// The slot's interpreter has a variable store from the start, as the producer makes it.
TEST_F(ShellSlot, SetAndPromptKeepTheirValues) {
  real->ParseImm("set a = 5");
  real->ParseImm("display a * 2");
  EXPECT_EQ(Screen().back(), "10");
  std::string typed = "hello\r";
  clock.onSleep = [&] {
    if (!typed.empty() && mm->KeyBufferSize(0) == 0) {
      mm->KeyBufferAdd(0, static_cast<uint64_t>(typed.front()));
      typed.erase(0, 1);
    }
  };
  real->ParseImm("prompt a$");
  clock.onSleep = nullptr;
  real->ParseImm("display a$ + \"!\"");
  EXPECT_EQ(Screen().back(), "hello!");
}

}  // namespace
}  // namespace kestrodyn::shell::testing
