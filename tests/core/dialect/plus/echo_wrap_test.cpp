// Word wrap by bytes, and the echo of text files: lines, colour bytes, pages and their pauses (ended by a key, a
// restart or a break), windows too low for pages, the pace of the slot's speed, and no DOS commands from a file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dialect/plus/plus_echo.h"
#include "core/dialect/plus/plus_text_wrap.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "plus_fixture.h"

namespace kestrodyn::plus {
namespace {

using testing::N;
using testing::S;

TEST(Wrap, WordsIntoLinesByBytes) {
  const struct {
    const char* text;
    int64_t width, start;
    const char* want;
  } cases[] = {
      {"aaa bbb ccc", 7, 0, "aaa bbb\r\nccc"},
      {"aaa bbb ccc", 7, 2, "aaa\r\nbbb ccc"},
      {"  \t\r\n  ", 7, 0, ""},
      {"", 7, 0, ""},
      {"abcdefghijkl", 5, 0, "abcdefghijkl"},
      {"a abcdefghij b", 5, 0, "a\r\nabcdefghij\r\nb"},
      {"\xC3\xA9 \xC3\xA9", 3, 0, "\xC3\xA9\r\n\xC3\xA9"},  // two bytes each
      {"e e", 3, 0, "e e"},
      {"  one\r\ntwo\tthree  ", 80, 0, "one two three"},
      {"a\xE3\x80\x80" "b\xC2\xA0" "c", 80, 0, "a b c"},  // ideographic and no-break spaces
      {"a b c", 0, 0, "a\r\nb\r\nc"},
      {"a b c", -1, 0, "a\r\nb\r\nc"},
      {"a b c", INT64_MAX, INT64_MIN, "a b c"},
      {"a b c", INT64_MIN, INT64_MAX, "a\r\nb\r\nc"},
      {"\xFF\xFE x", 2, 0, "\xFF\xFE\r\nx"},
  };
  for (const auto& c : cases) EXPECT_EQ(wrap(c.text, c.width, c.start), c.want) << c.text << " " << c.width;
}

class EchoTest : public testing::PlusFixture {
 protected:
  // Runs the echo of the file's text; each pause is answered with a key, and counted.
  std::string Echo(const std::string& text, const std::string& more = "") {
    WriteFile("t.txt", text);
    pauses = 0;
    clock.onSleep = [&] {
      if (apple2helpers::GetClock().NowNanos() && ent->GetMemory(0xC000) < 128) {
        pauses++;
        mm->KeyBufferAdd(0, 'K');
      }
    };
    Type("@system.echo{\"local/t.txt\"" + more + "}");
    clock.onSleep = nullptr;
    return Joined();
  }
  std::string Joined() {
    std::string out;
    for (const auto& r : Screen()) out += (out.empty() ? "" : "|") + r;
    return out;
  }
  std::string Lines(int from, int to) {
    std::string out;
    for (int i = from; i <= to; i++) out += "L" + std::to_string(i) + "\r\n";
    return out;
  }
  int pauses = 0;
};

TEST_F(EchoTest, NonEmptyLinesOfTheFile) {
  PlusEcho echo;
  WriteFile("t.txt", "A\r\n\r\nB\r\n");
  EXPECT_EQ(Call(echo, {S("local/t.txt")}).second, "1");
  EXPECT_EQ(Joined(), "A|B");
  // As a value it shows nothing.
  Home();
  EXPECT_EQ(Call(echo, {S("local/t.txt")}, true).second, "1");
  EXPECT_EQ(Joined(), "");
  // A missing file gives 0 and shows nothing.
  EXPECT_EQ(Call(echo, {S("local/none.txt")}), std::make_pair(Error(), std::string("0")));
  EXPECT_EQ(Joined(), "");
  EXPECT_EQ(Output("@system.echo{\"local/none.txt\"}"), "");
  // Only line ends, a long line: no lines, one line.
  EXPECT_EQ(Echo(std::string(1000, '\r')), "");
  Home();
  Echo(std::string((1 << 17) + 3, 'Z'));
  EXPECT_EQ(Screen().back(), std::string(((1 << 17) + 3) % 40, 'Z'));
}

TEST_F(EchoTest, ColourByteKeepsItsLineEnd) {
  EXPECT_EQ(Echo("X\x06\rY"), "XY");
  auto& t = apple2helpers::TEXT(*ent);
  EXPECT_EQ(types::decodePackedCharLegacy(t.GetValueXY(2, 0)).Foreground, 13u) << "CR is colour 13";
  apple2helpers::SetFGColor(*ent, 15);
}

TEST_F(EchoTest, FileCannotRunDosCommands) {
  Home();
  EXPECT_EQ(Echo("\x04" "CATALOG\r\nNEXT"), "CATALOG|NEXT");
  EXPECT_FALSE(ent->IsDosCommand());
}

TEST_F(EchoTest, PagesAndPauses) {
  // 24 rows of 40-column text: the first pause before the 24th line, the next 24 lines later.
  Home();
  Echo(Lines(1, 50));
  EXPECT_EQ(pauses, 2);
  EXPECT_EQ(Shown("(press a key)"), 1) << "the first prompt has scrolled away";
  Home();
  Echo(Lines(1, 50), ",pageclear=2");
  EXPECT_EQ(pauses, 0);
  // Clearing at every page leaves the last page alone on the screen.
  Echo(Lines(1, 30), ",pageclear=1");
  EXPECT_EQ(pauses, 1);
  EXPECT_EQ(Screen().front(), "L24");
  EXPECT_EQ(Echo("", ",pageclear=1"), "") << "an empty file still clears";

  // A window one row high pauses before every line; one cell high has no pages at all.
  Type("@window.add{\"ROW\",0,0,79,1}:@window.use{\"ROW\"}");
  Home();
  Echo("A\r\nB\r\nC\r\n");
  EXPECT_EQ(pauses, 3);
  Type("@window.add{\"CELL\",0,0,79,0}:@window.use{\"CELL\"}");
  const int64_t slept = clock.slept;
  Echo("A\r\nB\r\nC\r\n");
  EXPECT_EQ(pauses, 0);
  EXPECT_EQ(clock.slept, slept) << "no wait";
}

TEST_F(EchoTest, PaceOfTheSpeed) {
  const struct {
    int64_t speed, micros;
  } paces[] = {{256, 0}, {255, 0}, {254, 1604}, {200, 5088}, {128, 11022}, {1, 399843}, {0, 399843}, {-9, 399843}};
  for (const auto& p : paces) EXPECT_EQ(EchoDelayMicros(p.speed), p.micros) << p.speed;
  Type("SPEED=128");
  const int64_t slept = clock.slept;
  Echo("AB\r\nC");  // A, B, CR, LF, C: each waited for, the last one too
  EXPECT_EQ(clock.slept - slept, 5 * 11022 * 1000);
  Type("SPEED=255");
}

TEST_F(EchoTest, RestartEndsAPauseAndSlowOutput) {
  WriteFile("t.txt", Lines(1, 50));
  clock.onSleep = [&] { mm->IntSetSlotRestart(0, true); };
  Type("@system.echo{\"local/t.txt\"}");
  EXPECT_EQ(Shown("L30"), 0) << "nothing after the pause";
  mm->IntSetSlotRestart(0, false);

  Type("SPEED=1");
  WriteFile("t.txt", std::string(1 << 20, 'Z'));
  int sleeps = 0;
  clock.onSleep = [&] {
    if (++sleeps == 10) mm->IntSetSlotInterrupt(0, true);
  };
  Type("@system.echo{\"local/t.txt\"}");
  clock.onSleep = nullptr;
  mm->IntSetSlotInterrupt(0, false);
  EXPECT_EQ(sleeps, 10) << "a character a wait, until the catalog key";
  Type("SPEED=255");
}

TEST_F(EchoTest, WrapCommand) {
  EXPECT_EQ(Output("PRINT @string.wrap{\"aaa bbb ccc\",7}"), "aaa bbb|ccc");
  EXPECT_EQ(Output("PRINT @string.wrap{\"aaa bbb ccc\",7,2}"), "aaa|bbb ccc");
  EXPECT_EQ(Output("PRINT @string.wrap{12345,2}"), "12345");
  // Another number of values gives nothing, and no message.
  EXPECT_EQ(Output("@string.wrap{\"a b\"}"), "");
  PlusTextWrap textWrap;
  EXPECT_EQ(Call(textWrap, {S("a b"), N("1"), N("0"), N("7")}), std::make_pair(Error(), std::string("7")))
      << "the values stay: no result";
}

}  // namespace
}  // namespace kestrodyn::plus
