// The system, paddle, log and recording commands: restarts and thaws that stay in the user folder, pauses on the
// slot's clock, the times, the flag switches, the paddle map, the log-mode cell and the recorder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/dialect/plus/plus_boot_time.h"
#include "core/dialect/plus/plus_debug.h"
#include "core/dialect/plus/plus_exit.h"
#include "core/dialect/plus/plus_joy_toggle.h"
#include "core/dialect/plus/plus_logging.h"
#include "core/dialect/plus/plus_no_break.h"
#include "core/dialect/plus/plus_no_restore.h"
#include "core/dialect/plus/plus_pause.h"
#include "core/dialect/plus/plus_reboot.h"
#include "core/dialect/plus/plus_record_slice.h"
#include "core/dialect/plus/plus_thaw.h"
#include "core/dialect/plus/plus_up_time.h"
#include "core/settings/settings.h"
#include "files/host.h"
#include "plus_fixture.h"
#include "support/assert_ok.h"

namespace kestrodyn::plus {
namespace {

using testing::N;
using testing::S;
namespace cell = memory::cell;

// Checks commands whose effect lies outside their return value: a restart request in a cell, a
// pending restore path in the settings, time slept on the fixture's clock, interpreter flags, the
// paddle map and recording folders. Each is run by typing a line through Applesoft or by calling
// the command object directly, with a flag for use inside an expression. The pending path is a
// global setting that outlives the fixture, so the destructor clears it for the next test.
class SystemTest : public testing::PlusFixture {
 protected:
  ~SystemTest() override { settings::PureBootRestoreState[0].Set(""); }
  std::string Pending() { return settings::PureBootRestoreState[0].Get(); }
};

// A thaw only files a request: the path goes into the settings and the restart cell becomes 1.
// Each case therefore checks both, and a refusal must leave both untouched.
TEST_F(SystemTest, ThawAsksForAFileInTheUserFolderOnly) {
  const struct {
    // What follows the last `local/` counts, so `a/local/b/local/c.frz` becomes `c.frz`. Two dots
    // are refused only as a whole path part: `x/..` fails, but `a..b.frz` is an ordinary name.
    const char* path;
    const char* want;  // below $HOME/Kestrodyn/, or "" for refused
  } cases[] = {
      {.path = "/local/Saves/a.frz", .want = "Saves/a.frz"},
      {.path = "a/local/b/local/c.frz", .want = "c.frz"},
      {.path = "c.frz", .want = "c.frz"},
      {.path = "/local/x/../../y.frz", .want = ""},
      {.path = "../y.frz", .want = ""},
      {.path = "x/..", .want = ""},
      {.path = "a..b.frz", .want = "a..b.frz"},
  };
  // Each file a case names holds a state the restart can use.
  for (const char* name : {"Saves/a.frz", "c.frz", "a..b.frz", "~"}) {
    // `parent_path` is needed because `Saves` does not exist yet, and an `ofstream` does not
    // create folders.
    std::filesystem::create_directories((home / "Kestrodyn" / name).parent_path());
    std::ofstream(home / "Kestrodyn" / name) << "skipram: true\n";
  }
  PlusThaw thaw;
  for (const auto& c : cases) {
    // Both are reset for each case, or the request of an accepted path would still stand when the
    // next one is refused.
    settings::PureBootRestoreState[0].Set("");
    SetCell(cell::SlotRestart, 0);
    auto [err, result] = Call(thaw, {S(c.path)});
    if (*c.want) {
      EXPECT_OK(err) << c.path;
      EXPECT_EQ(Pending(), files::GetUserDirectory(std::string("Kestrodyn/") + c.want)) << c.path;
      EXPECT_EQ(Cell(cell::SlotRestart), 1u) << c.path;
    } else {
      EXPECT_EQ(err.Text(), "Invalid path") << c.path;
      EXPECT_EQ(Pending(), "") << c.path;
      EXPECT_EQ(Cell(cell::SlotRestart), 0u) << c.path;
    }
  }
  // The length 3 is given because a string built from the bare literal would end at the zero byte
  // and hold just "a".
  EXPECT_EQ(Call(thaw, {S(std::string("a\0b", 3))}).first.Text(), "Invalid path");
  // Through Applesoft, and with no path the default "~".
  SetCell(cell::SlotRestart, 0);
  Type(R"(@system.thaw{"/local/Saves/a.frz"})");
  EXPECT_EQ(Pending(), (home / "Kestrodyn/Saves/a.frz").string());
  EXPECT_EQ(Cell(cell::SlotRestart), 1u);
  SetCell(cell::SlotRestart, 0);
  EXPECT_EQ(Output(R"(@system.thaw{"/local/x/../../y.frz"})"), "?INVALID PATH");
  EXPECT_EQ(Cell(cell::SlotRestart), 0u);
  Call(thaw, {});
  EXPECT_EQ(Pending(), (home / "Kestrodyn/~").string());
  // One that is missing or cannot be restored asks for nothing, and the program goes on.
  std::ofstream(home / "Kestrodyn" / "cobol.frz") << "omode: true\nostate: {dialect: cobol}\nskipram: true\n";
  for (const char* name : {"cobol.frz", "missing.frz"}) {
    settings::PureBootRestoreState[0].Set("");
    SetCell(cell::SlotRestart, 0);
    // No error comes back here, unlike for an invalid path, so only the empty path and the cell
    // show that nothing was asked for.
    EXPECT_FALSE(Call(thaw, {S(name)}).first) << name;
    EXPECT_EQ(Pending(), "") << name;
    EXPECT_EQ(Cell(cell::SlotRestart), 0u) << name;
  }
  // In an expression: the working folder, and no restart.
  SetCell(cell::SlotRestart, 0);
  ent->SetWorkDir("/local/games/");
  EXPECT_EQ(Call(thaw, {S("a.frz")}, true).second, "/local/games/");
  EXPECT_EQ(Cell(cell::SlotRestart), 0u);
}

TEST_F(SystemTest, RebootTakesAnyArguments) {
  PlusReboot reboot;
  EXPECT_EQ(Call(reboot, {N("1"), N("2"), S("x")}).second, "1");
  // The three values, two numbers and a text, neither fail a count check nor stop the restart
  // request.
  EXPECT_EQ(Cell(cell::SlotRestart), 1u);
}

TEST_F(SystemTest, PauseWaitsOnTheSlotsClock) {
  const struct {
    const char* line;
    int64_t ms;
  } cases[] = {{"@system.pause{250}", 250}, {"@system.pause{-5}", 0}};
  for (const auto& c : cases) {
    clock.slept = 0;
    Type(c.line);
    // Milliseconds become nanoseconds: 250 gives 250,000,000. The negative length is taken as 0.
    EXPECT_EQ(clock.slept, c.ms * 1'000'000) << c.line;
  }
  // The slot's interrupt ends a long one.
  int sleeps = 0;
  // Raises the interrupt from inside the pause, at its second sleep, as nothing else runs while
  // the command waits.
  clock.onSleep = [&] {
    if (++sleeps == 2) mm->IntSetSlotInterrupt(0, true);
  };
  PlusPause pause;
  clock.slept = 0;
  EXPECT_TRUE(Call(pause, {N("1"), N("2")}).first);
  EXPECT_EQ(clock.slept, 0) << "two values fail the count check";
  // 1e12 ms is a billion seconds, so the bound of one second below can hold only if the interrupt
  // ended the wait.
  EXPECT_EQ(Call(pause, {N("1e12")}).second, "1");
  // The callback refers to the local `sleeps` and the clock belongs to the fixture, so it is
  // removed before the local goes away. The interrupt is cleared as well, so it cannot end a later
  // wait.
  clock.onSleep = nullptr;
  mm->IntSetSlotInterrupt(0, false);
  EXPECT_LT(clock.slept, int64_t{1'000'000'000});
}

// A break key ends a program's pause and stops the program, unless the interpreter ignores breaks
// (@system.nobreak{1}): then the pause runs its time and the key waits.
TEST_F(SystemTest, ABreakEndsAPauseWhileBreaksAreTaken) {
  Type("10 @system.pause{60000}");
  Type("20 PRINT \"NOT REACHED\"");
  int sleeps = 0;
  clock.onSleep = [&] {
    if (++sleeps == 3) mm->KeyBufferAdd(0, 3);
  };
  clock.slept = 0;
  Type("RUN");
  clock.onSleep = nullptr;
  EXPECT_LT(clock.slept, int64_t{1'000'000'000});
  EXPECT_EQ(Shown("BREAK AT LINE 10"), 1);
  EXPECT_EQ(Shown("NOT REACHED"), 0);
  // The break used up the key. In the unbreakable case below it stays in the buffer.
  EXPECT_EQ(mm->KeyBufferSize(0), 0u);

  ent->SetBreakable(false);
  // The key is waiting before the pause starts, yet the full 1000 ms, which is 1,000,000,000 ns,
  // is slept.
  mm->KeyBufferAdd(0, 3);
  PlusPause pause;
  clock.slept = 0;
  EXPECT_EQ(Call(pause, {N("1000")}).second, "1");
  EXPECT_EQ(clock.slept, int64_t{1'000'000'000});
  EXPECT_EQ(mm->KeyBufferSize(0), 1u);
  mm->KeyBufferEmpty(0);
}

TEST_F(SystemTest, TimesOnlyInExpressions) {
  PlusBootTime boot;
  PlusUpTime up;
  const auto start = ent->GetStartTime().time_since_epoch();
  EXPECT_EQ(Call(boot, {}, true).second, std::to_string(std::chrono::floor<std::chrono::seconds>(start).count()));
  // 1,234,567,890 ns is 1234.56789 ms; the fraction is cut off, not rounded.
  clock.now += 1'234'567'890;
  EXPECT_EQ(Call(up, {}, true).second, "1234");
  // Compared with >= because the clock may have moved on while the line was typed and run.
  EXPECT_EQ(Output("PRINT @system.uptime{} >= 1234"), "1");
  EXPECT_TRUE(Call(boot, {{types::TokenType::UNKNOWN, ""}}).first) << "a statement's empty braces are one value";
}

TEST_F(SystemTest, FlagSwitchesTakeOneOrZero) {
  PlusNoBreak noBreak;
  PlusNoRestore noRestore;
  const struct {
    const char* text;
    // Both are the reverse of the switch: a 1 to "no break" makes `breakable` false. "yes" acts
    // like 1 and "TRUE" like 0. The cases run in order on one interpreter, so "0" also proves that
    // the flags can be set back.
    bool breakable, restore;
  } cases[] = {{"1", false, false}, {"yes", false, false}, {"0", true, true}, {"TRUE", true, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(Call(noBreak, {S(c.text)}).second, "1");
    EXPECT_EQ(Call(noRestore, {S(c.text)}).second, "1");
    EXPECT_EQ(ent->IsBreakable(), c.breakable) << c.text;
    EXPECT_EQ(ent->ShouldSaveAndRestoreText(), c.restore) << c.text;
  }
}

TEST_F(SystemTest, ExitDetachesAChild) {
  PlusExit exitCommand;
  Home();
  EXPECT_EQ(Call(exitCommand, {N("0")}).second, "1");
  // The main interpreter has no parent to detach from, so the command prints this line.
  EXPECT_EQ(Screen(), std::vector<std::string>{"Trying to exit main"});
  auto child = ent->NewChild("kid");
  ent->SetChild(child);
  // Points the command at the child, so that the child exits while its parent is the one checked.
  // Both links, parent to child and child to parent, must be gone afterwards.
  exitCommand.SetEntity(child.get());
  types::TokenList one;
  one.Push(types::NewToken(types::TokenType::NUMBER, "1"));
  EXPECT_OK(exitCommand.FunctionExecute(one));
  EXPECT_FALSE(ent->GetChild());
  EXPECT_FALSE(child->GetParent());
  EXPECT_TRUE(Call(exitCommand, {}, true).first) << "in an expression it gets no value and does nothing";
}

TEST_F(SystemTest, PaddleSwapAndReset) {
  PlusJoyToggle swap;
  EXPECT_EQ(Call(swap, {N("0"), N("1")}).second, "1");
  mm->IntSetPaddleValue(0, 0, 200);
  EXPECT_EQ(mm->IntGetPaddleValue(0, 1), 200u) << "paddle 0's input reaches cell 1";
  Call(swap, {N("1"), N("2")});
  // A swap writes the entries of its own two paddles and does not build on earlier ones. The first
  // left 0 to 1 and 1 to 0; the second sets 1 to 2 and 2 to 1, and paddle 0 keeps its 1.
  EXPECT_EQ(mm->GetPaddleMap(0), (std::map<int, int>{{0, 1}, {1, 2}, {2, 1}}));
  const auto map = mm->GetPaddleMap(0);
  EXPECT_EQ(Output("@paddle.swap{4,0}"), "?INVALID PARAMETERS");
  EXPECT_EQ(mm->GetPaddleMap(0), map);
  // Two equal numbers mean a reset: the whole map returns to each paddle on itself, including 3,
  // which had no entry before.
  auto [err, result] = Call(swap, {N("2"), N("2")});
  EXPECT_OK(err);
  EXPECT_EQ(result, "(none)") << "a reset gives no value";
  EXPECT_EQ(mm->GetPaddleMap(0), (std::map<int, int>{{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
}

TEST_F(SystemTest, DebugAndLogMode) {
  PlusDebug debug;
  EXPECT_EQ(Call(debug, {N("1")}).second, "1");
  EXPECT_TRUE(ent->IsDebug());
  // The 5 is ignored: the answer is the current state, still on from the line before.
  EXPECT_EQ(Call(debug, {N("5")}, true).second, "1") << "an expression only reports";
  // 2 is not 1, so debugging goes off, and the result is the new state.
  EXPECT_EQ(Call(debug, {N("2")}).second, "0");
  EXPECT_FALSE(ent->IsDebug());

  PlusLogging logging;
  // A 7 is stored as 1. Mode 2, tested below, is kept as 2 and also starts a recording.
  for (const auto& [v, want] : std::vector<std::pair<const char*, uint64_t>>{{"1", 1}, {"7", 1}, {"0", 0}}) {
    EXPECT_EQ(Call(logging, {N(v)}).second, "1");
    EXPECT_EQ(Cell(cell::LogMode), want) << v;
  }
  // Mode 2 records into the next free numbered folder of the local volume.
  std::filesystem::create_directories(home / "Kestrodyn" / "video001.rec");
  Call(logging, {N("2")});
  EXPECT_EQ(Cell(cell::LogMode), 2u);
  EXPECT_TRUE(ent->IsRecordingVideo());
  EXPECT_TRUE(std::filesystem::exists(home / "Kestrodyn" / "video002.rec"));
  // Leaving mode 2 must end the recording it started, not merely change the cell.
  Call(logging, {N("0")});
  EXPECT_FALSE(ent->IsRecordingVideo());
}

TEST_F(SystemTest, RecordingCommands) {
  Type("@video.record{}");
  EXPECT_TRUE(ent->IsRecordingVideo()) << "an empty name records into memory";
  Type("@video.stop{}");
  EXPECT_FALSE(ent->IsRecordingVideo());
  EXPECT_EQ(Output("@video.record{1,2}"), "?FUNCTION REBOOT EXPECTS AT MOST 1 PARAM|ETER(S).");
  // The count check comes before anything is started, so the refused command leaves no recording
  // running.
  EXPECT_FALSE(ent->IsRecordingVideo());
  // A folder outside the user folder is refused and shown once, by the interpreter.
  EXPECT_EQ(Output(R"(@video.record{"/local/../../out.rec"})"), "Invalid path");
  EXPECT_FALSE(std::filesystem::exists(home / "out.rec"));
  // A missing recording must not surface as an Applesoft error, which would begin with "?".
  EXPECT_EQ(Output(R"(@video.play{file="/local/none.rec"})").find('?'), std::string::npos);

  // A slice's failure is its error, shown by the dialect; its times are kept within a day's worth.
  PlusRecordSlice slice;
  // 1e30 and -1e30 are far outside the range of a 64-bit integer, so they must be limited before
  // any conversion. The result is "1" even though an error comes back, so a caller has to look at
  // the error.
  auto [err, result] = Call(slice, {S("/local/none.rec"), S("/local/out.rec"), N("1e30"), N("-1e30")});
  EXPECT_TRUE(err);
  EXPECT_EQ(result, "1");
}

}  // namespace
}  // namespace kestrodyn::plus
