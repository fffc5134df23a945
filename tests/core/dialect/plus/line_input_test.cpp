// The non-blocking line input: one key per call, the field redrawn where the input started with the program's
// cursor put back, the assignment on Return, typed control keys shown and never acted on, and a running program
// that polls it.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "core/dialect/plus/plus_input.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "plus_fixture.h"

namespace kestrodyn::plus {
namespace {

using testing::N;
using testing::S;

constexpr uint64_t kBackspace = 8, kReturn = 13, kCtrlC = 3, kCtrlD = 4;

class LineInputTest : public testing::PlusFixture {
 protected:
  // One call with the key waiting (0: none).
  std::string Poll(PlusInput& nbi, uint64_t key, std::vector<testing::Arg> args = {S("?"), S("A$")}) {
    if (key) mm->KeyBufferAdd(0, key);
    return Call(nbi, args).second;
  }
  std::string Var(const std::string& name) {
    auto [v, err] = Eval(name);
    return err || !v ? "(error)" : v->Content;
  }
  // The field's row, as drawn: the cursor mark shows as character 127.
  std::string Row(int y) {
    auto rows = Screen();
    return y / 2 < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(y / 2)] : "";
  }
};

TEST_F(LineInputTest, KeysEditTheFieldAndReturnAssigns) {
  const struct {
    const char* name;
    std::vector<uint64_t> keys;  // before Return
    const char* max = "10";
    const char* wantField;  // the field after the last key, before Return
    const char* want;
  } cases[] = {
      {.name = "backspace", .keys = {'A', 'B', kBackspace, 'C'}, .wantField = "?AC\x7F", .want = "AC"},
      {.name = "done means", .keys = {'X', 'Y', 'Z', kBackspace}, .wantField = "?XY\x7F", .want = "XY"},
      {.name = "backspace on nothing", .keys = {kBackspace}, .wantField = "?\x7F", .want = ""},
      {.name = "nothing typed", .keys = {}, .wantField = "?\x7F", .want = ""},
      {.name = "last three shown", .keys = {'1', '2', '3', '4', '5', '6'}, .max = "3", .wantField = "?456\x7F",
       .want = "123456"},
      {.name = "negative max", .keys = {'Q', 'R'}, .max = "-1", .wantField = "?\x7F", .want = "QR"},
      {.name = "huge max", .keys = {'Q'}, .max = "1e9", .wantField = "?Q\x7F", .want = "Q"},
      {.name = "ctrl-c ignored", .keys = {'K', kCtrlC}, .wantField = "?K\x7F", .want = "K"},
  };
  for (const auto& c : cases) {
    PlusInput nbi;
    Home();
    apple2helpers::Gotoxy(*ent, 4, 6);
    const int64_t slept = clock.slept;
    EXPECT_EQ(Poll(nbi, 0, {S("?"), S("A$"), N(c.max)}), "") << c.name;
    EXPECT_EQ(clock.slept, slept) << "the first call returns at once: " << c.name;
    EXPECT_TRUE(Screen().empty()) << "and draws nothing: " << c.name;
    for (uint64_t key : c.keys) Poll(nbi, key);
    Poll(nbi, 0);
    EXPECT_EQ(Row(6), std::string("  ") + c.wantField) << c.name;
    EXPECT_EQ(apple2helpers::GetRealCursorPos(*ent), std::make_pair(4, 6)) << "the cursor is put back: " << c.name;
    Type("A$ = \"unset\"");
    Poll(nbi, kReturn);
    EXPECT_EQ(Var("A$"), c.want) << c.name;
    EXPECT_FALSE(nbi.InProgress) << c.name;
    EXPECT_GE(clock.slept - slept, int64_t{100'000'000} * static_cast<int64_t>(c.keys.size() + 2)) << c.name;
  }
}

TEST_F(LineInputTest, ThePromptChangesAndTheRestWaitsForTheNextInput) {
  PlusInput nbi;
  apple2helpers::Gotoxy(*ent, 0, 2);
  Poll(nbi, 0, {S("NAME:"), S("A$"), N("2")});
  Poll(nbi, 'A', {S("WHO?"), S("B$"), N("9")});
  Poll(nbi, 'B', {S("WHO?"), S("B$"), N("9")});
  Poll(nbi, 'C', {S("WHO?"), S("B$"), N("9")});
  EXPECT_EQ(Row(2), "WHO?BC\x7F") << "the new prompt, the first input's max";
  // After Return the field still shows the text; CR LF goes out at the program's cursor, which is put back.
  apple2helpers::Gotoxy(*ent, 0, 20);
  Poll(nbi, kReturn);
  EXPECT_EQ(Var("A$"), "ABC");
  EXPECT_EQ(Row(2), "?BC\x7F");
  EXPECT_EQ(apple2helpers::GetRealCursorPos(*ent), std::make_pair(0, 20));
  // The next input starts where the cursor is then, with the var and max of its first call.
  Poll(nbi, 0, {S(">"), S("B$"), N("5")});
  Poll(nbi, 'Z', {S(">")});
  EXPECT_EQ(Row(20), ">Z\x7F");
  Poll(nbi, kReturn);
  EXPECT_EQ(Var("B$"), "Z");
}

TEST_F(LineInputTest, TypedControlKeysAreShownNotActedOn) {
  PlusInput nbi;
  Poll(nbi, 0);
  for (uint64_t key : {kCtrlD, uint64_t{'C'}, uint64_t{12}, uint64_t{'X'}}) Poll(nbi, key);
  EXPECT_FALSE(ent->IsDosCommand()) << "a typed Ctrl-D starts no DOS command";
  EXPECT_EQ(Row(0), "?DCLX\x7F") << "control codes show as their glyphs; Ctrl-L cleared nothing";
  Poll(nbi, kReturn);
  EXPECT_EQ(Var("A$"), "\x04""C\x0CX");
}

TEST_F(LineInputTest, ARefusedNameStillEndsTheInput) {
  for (const char* name : {"", "1X", "A$(", "PRINT", "X:RUN"}) {
    PlusInput nbi;
    Poll(nbi, 0, {S("?"), S(name)});
    Poll(nbi, 'Q');
    EXPECT_EQ(Poll(nbi, kReturn), "") << name;
    EXPECT_FALSE(nbi.InProgress) << name;
  }
  // In an expression it starts nothing.
  PlusInput nbi;
  EXPECT_EQ(Call(nbi, {S("?"), S("A$")}, true).second, "");
  EXPECT_FALSE(nbi.InProgress);
}

TEST_F(LineInputTest, AProgramPollsItWhileRunning) {
  std::deque<uint64_t> keys = {'H', 'A', 'L', kReturn};
  int turns = 0;
  // The slot's wait between polls is where the user types.
  clock.onSleep = [&] {
    if (++turns % 2 == 0 && !keys.empty()) {
      mm->KeyBufferAdd(0, keys.front());
      keys.pop_front();
    }
  };
  Type("10 @system.nbi{\"NAME?\",var=N$,max=5}");
  Type("20 C = C + 1: IF N$ = \"\" THEN 10");
  Type("30 PRINT : PRINT \"HI \";N$;\" \";C > 3");
  Home();
  Type("RUN");
  clock.onSleep = nullptr;
  EXPECT_EQ(Var("N$"), "HAL");
  // The field stays where it was drawn; the program's output goes on from its own cursor.
  EXPECT_EQ(Screen(), (std::vector<std::string>{"NAME?HAL\x7F", "HI HAL 1"}));
}

}  // namespace
}  // namespace kestrodyn::plus
