/*
 * Runs real command-line tools as child processes and checks what comes back from them.
 * RunForOutput takes an argument list, a time-out, a byte cap and a clock, and gives either the
 * tool's output or an error text starting with "clipboard:". ToolClipboardReader puts the choice
 * between xclip and xsel on top of it. The time-out is measured on the clock passed in, so the
 * tests of hanging tools hand over a stepped clock, while the others use the system's.
 */
#include "frontend/clipboard_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/clock.h"
#include "support/assert_ok.h"
#include "support/step_clock.h"
#include "video/text_layer.h"

namespace kestrodyn::frontend {
namespace {

using ::kestrodyn::testing::StepClock;

// Tries the tool in each directory of PATH in turn. With "a:b" the pieces are 0 to 1 and 2 to 3,
// then start is 4, past the size of 3, and the loop ends.
bool OnPath(const std::string& tool) {
  const char* path = std::getenv("PATH");
  std::string p = path ? path : "";
  for (size_t start = 0; start <= p.size();) {
    // find gives npos for the last directory. Without the clamp to the size, end + 1 would wrap to
    // 0 and the loop would start over for ever.
    const size_t end = std::min(p.find(':', start), p.size());
    if (access((p.substr(start, end - start) + "/" + tool).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// A shell would run the substitutions and the redirection in this text. It comes back unchanged
// because the argument list goes to the tool as it stands, and %s keeps printf from interpreting
// it.
TEST(ClipboardReader, ATextComesBackWordForWordWithoutAShell) {
  Clock& clock = SystemClock();
  auto r = RunForOutput({"printf", "%s", "$(id); echo `x` > /tmp/nothing"}, kClipboardTimeout, 1024, clock);
  ASSERT_OK(r);
  EXPECT_EQ(*r, "$(id); echo `x` > /tmp/nothing");
}

TEST(ClipboardReader, AHangingToolIsGivenUpWithinTheTimeOut) {
  // Every reading of the time moves it on, so a tool that never ends outlives the time-out in a few turns of the
  // wait.
  StepClock clock{0};
  // A tenth of a second in nanoseconds, so about ten readings use up the one-second time-out.
  clock.readStep = 100'000'000;
  auto r = RunForOutput({"sleep", "30"}, kClipboardTimeout, 1024, clock);
  EXPECT_EQ(r.Err().Text(), "clipboard: sleep timed out");
  EXPECT_LE(clock.now, 1'200'000'000);  // given up at the first look past 1 s
}

// The paste key's reader over clipboard tools that never answer: one second for both, then it gives up.
TEST(ClipboardReader, APasteOverHangingToolsGivesUpWithinOneSecond) {
  const std::string dir = ::testing::TempDir() + "/hangingtools" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  for (const char* tool : {"xclip", "xsel"}) {
    // The script uses exec so that sleep takes the shell's place: ending the child ends the sleep
    // too, and no grandchild keeps the pipe open.
    const std::string path = dir + "/" + tool;
    { std::ofstream(path) << "#!/bin/sh\nexec sleep 30\n"; }
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  }
  const char* old = std::getenv("PATH");
  const std::string oldPath = old ? old : "";
  // The new directory goes in front, so these scripts are found before installed tools of the same
  // name, and the rest of PATH still leads to sleep.
  setenv("PATH", (dir + ":" + oldPath).c_str(), 1);
  StepClock clock{0};
  clock.readStep = 10'000'000;
  ToolClipboardReader reader(clock);
  auto r = reader.Read();
  // PATH is put back before the checks, because a failing ASSERT_FALSE leaves the test at once.
  setenv("PATH", oldPath.c_str(), 1);
  std::filesystem::remove_all(dir);
  ASSERT_FALSE(r.Ok());
  EXPECT_EQ(r.Err().Text(), "clipboard: xclip timed out") << "the second tool gets no time of its own";
  EXPECT_LE(clock.now, 1'050'000'000);
}

TEST(ClipboardReader, FailuresAndTheSizeCap) {
  Clock& clock = SystemClock();
  EXPECT_EQ(RunForOutput({"head", "-c", "5000", "/dev/zero"}, kClipboardTimeout, 4096, clock).Err().Text(),
            "clipboard: more than 4096 bytes");
  // The cap itself is allowed: 4096 bytes pass where 5000 are refused.
  EXPECT_EQ(RunForOutput({"head", "-c", "4096", "/dev/zero"}, kClipboardTimeout, 4096, clock)->size(), 4096u);
  EXPECT_EQ(RunForOutput({"false"}, kClipboardTimeout, 64, clock).Err().Text(), "clipboard: false failed");
  EXPECT_EQ(RunForOutput({"no-such-clipboard-tool"}, kClipboardTimeout, 64, clock).Err().Text(),
            "clipboard: cannot run no-such-clipboard-tool");
  EXPECT_EQ(RunForOutput({}, kClipboardTimeout, 64, clock).Err().Text(), "clipboard: no tool");
}

// For a paste, an output past the cap is no error: it ends before the first character that does not fit whole,
// and the characters after it are counted, a CR LF pair once.
TEST(ClipboardReader, APrefixEndsOnACharacterAndCountsTheRest) {
  struct Case {
    const char* name;
    std::string out;
    std::string wantText;
    uint64_t wantMore = 0;
  };
  // The cap is 8 bytes. After "abcdefg" a two-byte letter would end at byte 9, so it is left out
  // and counted with the z, giving 2. When CR is the eighth byte it is kept, and the LF that
  // completes the pair is not counted, so just the z remains, giving 1.
  const Case cases[] = {
      {.name = "within the cap", .out = "abcdefgh", .wantText = "abcdefgh"},
      {.name = "two past it", .out = "abcdefghij", .wantText = "abcdefgh", .wantMore = 2},
      {.name = "a letter of two bytes across it", .out = "abcdefg\xC3\xA9z", .wantText = "abcdefg", .wantMore = 2},
      {.name = "a letter of three bytes before it", .out = "abcde\xE2\x80\x99xyz", .wantText = "abcde\xE2\x80\x99",
       .wantMore = 3},
      {.name = "CR LF across it is one", .out = "abcdefg\r\nz", .wantText = "abcdefg\r", .wantMore = 1},
      {.name = "CR LF past it is one", .out = "abcdefgh\r\n\r\n", .wantText = "abcdefgh", .wantMore = 2},
  };
  Clock& clock = SystemClock();
  for (const Case& c : cases) {
    // No case wants 99, so a call that leaves the count unwritten fails the check, even where 0 is
    // wanted.
    uint64_t more = 99;
    auto r = RunForOutput({"printf", "%s", c.out}, kClipboardTimeout, 8, clock, &more);
    ASSERT_OK(r) << c.name;
    EXPECT_EQ(*r, c.wantText) << c.name;
    EXPECT_EQ(more, c.wantMore) << c.name;
  }
}

TEST(ClipboardReader, ASelectionCopiedComesBackFromTheClipboard) {
  if (!OnPath("xclip")) GTEST_SKIP() << "xclip is not installed: the system clipboard is not tried";
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: the system clipboard is not tried";
  // The text goes out through the text layer's clipboard and comes back through the tool, so this
  // covers both ends. The write replaces what the clipboard held.
  ASSERT_OK(video::SystemClipboard().Write("HELLO FROM SLOT 0"));
  ToolClipboardReader reader(SystemClock());
  auto r = reader.Read();
  ASSERT_OK(r);
  EXPECT_EQ(*r, "HELLO FROM SLOT 0");
}

}  // namespace
}  // namespace kestrodyn::frontend
