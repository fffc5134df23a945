// The keyboard reporters: keys through the machine's latch, the typed line with its echo and its keys, KEYP on the
// key buffer, and what ends a read that waits.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/memory/key_codes.h"
#include "device_fixture.h"
#include "support/assert_ok.h"

namespace kestrodyn::logo::testing {
namespace {

using std::chrono::milliseconds;

constexpr uint64_t kLeft = memory::key::Left, kDown = memory::key::Down, kFunctionKey = 0xE010;

struct CharCase {
  std::string name;
  std::string expr;
  std::vector<uint64_t> keys{};
  int arriveMs = 0;     // the keys come one by one from then on
  int restartMs = -1;   // -1 none
  std::string want{};
  double doneMs = 0;    // at least, and less than one poll more
};

TEST_F(DeviceTest, ReadcharTakesKeysAsTheyCome) {
  const CharCase cases[] = {
      {.name = "none wanted", .expr = "readchars 0", .want = ""},
      {.name = "fewer than none", .expr = "readchars -3", .want = ""},
      {.name = "one key", .expr = "readchar", .keys = {'q'}, .arriveMs = 23, .want = "q", .doneMs = 23},
      {.name = "three keys", .expr = "readchars 3", .keys = {'a', 'B', ' '}, .arriveMs = 10, .want = "aB ",
       .doneMs = 50},
      {.name = "Ctrl-C is a character", .expr = "readchar", .keys = {3}, .want = "\x03"},
      {.name = "the left arrow as the latch gives it", .expr = "readchar", .keys = {kLeft}, .want = "\x08"},
      {.name = "keys past 127 name nothing", .expr = "readchar", .keys = {kFunctionKey, 0xE9, 'x'}, .want = "x",
       .doneMs = 40},
      {.name = "a restart gives what came", .expr = "readchars 5", .keys = {'a', 'b'}, .restartMs = 65,
       .want = "ab", .doneMs = 65},
  };
  for (const CharCase& c : cases) {
    SCOPED_TRACE(c.name);
    scripted.Forget();
    mm->IntSetSlotRestart(Slot(), false);
    KeysLater(milliseconds(c.arriveMs), c.keys);
    if (c.restartMs >= 0) RestartAt(milliseconds(c.restartMs));
    const int64_t mark = clock.now;
    const int64_t sleeps = scripted.sleeps;
    auto [v, err] = Eval(c.expr);
    ASSERT_OK(err);
    EXPECT_EQ(v->Type, TokenType::WORD);
    EXPECT_EQ(v->Content, c.want);
    if (c.keys.empty()) {
      EXPECT_EQ(scripted.sleeps, sleeps) << "no key was wanted, so none was waited for";
    }
    EXPECT_GE(MsSince(mark), c.doneMs);
    EXPECT_LE(MsSince(mark), c.doneMs + 5);
    EXPECT_EQ(mm->KeyBufferSize(Slot()), 0u);
  }
}

struct LineCase {
  std::string name;
  std::vector<uint64_t> keys;
  std::string want;
  std::string echo;  // the row the line leaves on the screen
};

TEST_F(DeviceTest, ReadwordTakesATypedLineWithItsEditingKeys) {
  const LineCase cases[] = {
      {.name = "case kept", .keys = {'h', 'I', 13}, .want = "hI", .echo = "hI"},
      {.name = "backspace erases", .keys = {'a', 'b', 8, 'c', 13}, .want = "ac", .echo = "ac"},
      {.name = "so does the left arrow", .keys = {'a', 'b', kLeft, kLeft, 'x', 13}, .want = "x", .echo = "x"},
      {.name = "backspace on nothing", .keys = {8, 'a', 13}, .want = "a", .echo = "a"},
      {.name = "the down arrow ends it", .keys = {'a', kDown, 'z'}, .want = "a", .echo = "a"},
      {.name = "line feed ends it", .keys = {'a', 10}, .want = "a", .echo = "a"},
      {.name = "blanks only", .keys = {' ', ' ', 13}, .want = "  ", .echo = ""},
      {.name = "keys past 127", .keys = {'a', kFunctionKey, 0xE9, 'b', 13}, .want = "ab", .echo = "ab"},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    apple2helpers::Clearscreen(*ent);
    scripted.Forget();
    mm->KeyBufferEmpty(Slot());
    KeysLater(milliseconds(5), c.keys);
    auto [v, err] = Eval("readword");
    ASSERT_OK(err);
    EXPECT_EQ(v->Type, TokenType::WORD);
    EXPECT_EQ(v->Content, c.want);
    const std::vector<std::string> rows = Screen();
    EXPECT_EQ(rows.empty() ? "" : rows[0], c.echo);
    EXPECT_EQ(rows.size(), c.echo.empty() ? 0u : 1u);
  }
}

TEST_F(DeviceTest, ReadlistSplitsTheLineAsLogoReadsIt) {
  KeysLater(milliseconds(5), {'a', ' ', '[', 'b', ' ', '1', ']', ' ', '1', '2', ' ', 'p', 'r', 'i', 'n', 't', 13});
  auto [v, err] = Eval("readlist");
  ASSERT_OK(err);
  ASSERT_EQ(v->Type, TokenType::LIST);
  EXPECT_EQ(Shown(*v), "[a [b 1] 12 print]");
  const auto& items = v->List->Content;
  ASSERT_EQ(items.size(), 4u);
  // A number and a command name typed at the top are words; a nested list keeps what the reader made of it.
  EXPECT_EQ(items[0]->Type, TokenType::WORD);
  EXPECT_EQ(items[1]->Type, TokenType::LIST);
  EXPECT_EQ(items[2]->Type, TokenType::WORD);
  EXPECT_EQ(items[3]->Type, TokenType::WORD);
  EXPECT_NE(items[1]->List->Content[1]->Type, TokenType::WORD);
}

// Ctrl-C ends a typed line and the run with it; to READCHAR it is only a key.
TEST_F(DeviceTest, CtrlCStopsALineButNotReadchar) {
  struct Case {
    std::string reporter;
    bool runsOn;
    std::string value;
  };
  for (const Case& c : {Case{"readchar", true, "\x03"}, Case{"readword", false, "ab"},
                        Case{"readlist", false, "[ab]"}}) {
    SCOPED_TRACE(c.reporter);
    log->lines.clear();
    Type("to t");
    Type("note " + c.reporter);
    Type("note \"after");
    Type("end");
    KeysLater(milliseconds(5), c.reporter == "readchar" ? std::vector<uint64_t>{3} : std::vector<uint64_t>{'a', 'b', 3});
    Type("t");
    std::vector<std::string> want{"note " + c.value};
    if (c.runsOn) want.push_back("note after");
    EXPECT_EQ(log->lines, want);
    EXPECT_EQ(ent->GetState(), EntityState::STOPPED);

    // Typed at the prompt, the statements after it on the line are stopped too.
    log->lines.clear();
    KeysLater(milliseconds(5), c.reporter == "readchar" ? std::vector<uint64_t>{3} : std::vector<uint64_t>{'a', 'b', 3});
    Type("note " + c.reporter + " note \"after");
    EXPECT_EQ(log->lines, want);
  }
}

TEST_F(DeviceTest, ARestartEndsALineWithWhatWasTyped) {
  KeysLater(milliseconds(5), {'h', 'i'});
  RestartAt(milliseconds(100));
  const int64_t mark = clock.now;
  auto [v, err] = Eval("readword");
  EXPECT_EQ(v->Content, "hi");
  EXPECT_LT(MsSince(mark), 111);
  mm->IntSetSlotRestart(Slot(), false);
  // The catalog key does the same.
  KeysLater(milliseconds(5), {'x'});
  scripted.At(milliseconds(50), [this] { mm->IntSetSlotInterrupt(Slot(), true); });
  EXPECT_EQ(Shown(*Eval("readlist").first), "[x]");
}

// KEYP looks at the key buffer only: a key already in the latch, never cleared, does not count.
TEST_F(DeviceTest, KeypSeesTheKeyBufferNotTheLatch) {
  EXPECT_EQ(Eval("keyp").first->Content, "0");
  Keys({'k'});
  EXPECT_EQ(Eval("keyp").first->Content, "1");
  EXPECT_EQ(Eval("keyp").first->Content, "1");
  EXPECT_EQ(mm->KeyBufferSize(Slot()), 1u);
  EXPECT_GE(ent->GetMemory(0xC000), 128u);
  EXPECT_EQ(Eval("keyp").first->Content, "0");
  // The latched key is still the next one read.
  EXPECT_EQ(Eval("readchar").first->Content, "k");
}

TEST_F(DeviceTest, ReadersCountTheirInputs) {
  EXPECT_EQ(Eval("readchars").second.Text(), "Function READCHARS expects at least 1 parameter(s).");
  // A line that calls a reporter runs as a whole.
  Type("note keyp");
  EXPECT_EQ(log->lines, std::vector<std::string>{"note 0"});
  EXPECT_EQ(Reported(), "");
}

}  // namespace
}  // namespace kestrodyn::logo::testing
