// LIST: ranges, the number column, statement text, wrapping, the history entry, the page pause over the fake clock,
// and listed text typed back in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_fixture.h"
#include "core/dialect/applesoft/standard_command_list.h"
#include "core/memory/memory_map.h"
#include "runestring/rune_string.h"

namespace kestrodyn::applesoft::testing {
namespace {

// Stores small programs, runs LIST and compares the rows left on the text screen. Store wipes the
// old program before typing the new lines; Say returns the rows joined by "|", while Screen
// returns them one by one. The wrapping rules are tested on the wrapping function alone, without a
// screen. The last test closes the circle by typing the listed rows back in and expecting the same
// program, image and listing.
struct ListTest : ProgramFixture {
  void Store(const std::vector<std::string>& lines) {
    ent->Clear();
    for (const auto& l : lines) Type(l);
  }
};

// The text goes in as characters, not UTF-8 bytes, so widths count characters.
std::vector<std::string> Wrap(int64_t width, const std::string& text) {
  std::vector<std::string> rows;
  for (const auto& r : StandardCommandLIST::wraptext(width, runestring::Cast(text).Runes))
    rows.push_back(runestring::RuneString{.Runes = r}.String());
  return rows;
}

TEST_F(ListTest, Wrapping) {
  const struct {
    int64_t width;
    const char* text;
    std::vector<std::string> want;
  } cases[] = {
      {10, "", {""}},
      {10, "AB CD", {"AB CD"}},
      {7, "AB CD EF", {"AB CD ", "EF"}},  // a word keeps its blanks and costs one column more
      {10, "  X", {"  X"}},               // leading blanks are a word of their own
      {5, "AB \"LONGWORDHERE\"", {"AB \"", "LONG", "WORD", "HERE", "\""}},
      {3, "ABC DEFGHIJ", {"ABC ", "DE", "FG", "HI", "J"}},  // a full row: the cut starts on a new row
      {1, "A BCD", {"A ", "B", "C", "D", ""}},              // at least one character a row
      {0, "A BC", {"A ", "B", "C", ""}},
      {-3, "A BC", {"A ", "B", "C", ""}},
      {4, "ABCDEFG", {"ABCDEFG"}},  // a first word is never cut
  };
  // A word too long for a row is cut into pieces one shorter than the width, but of at least one
  // character. At width 5 LONGWORDHERE gives LONG, WORD and HERE; at width 3 DEFGHIJ gives DE, FG,
  // HI and J.
  for (const auto& c : cases) EXPECT_EQ(Wrap(c.width, c.text), c.want) << c.width << " " << c.text;
}

TEST_F(ListTest, StatementText) {
  Store({"10 PRINT \"HI\";A$(1)+2:REM  A : B ", "20 DATA 1, \"X\"", "30 A=-5:DIM B(2,3)", "40 GET K$"});
  // The first row is 40 characters long, and 80 columns leave room for it without a wrap.
  apple2helpers::TEXT80(*ent);
  EXPECT_EQ(Say("LIST"),
            "10  print \"HI\"; A$ ( 1 ) + 2 : rem A : B|20  data 1, \"X\"|30  A = -5 : dim B ( 2, 3 )|40  get K$");
}

TEST_F(ListTest, Ranges) {
  Store({"10 PRINT 1", "30 PRINT 3", "1000 PRINT 4"});
  const struct {
    const char* line;
    const char* want;
  } cases[] = {
      {"LIST", "10    print 1|30    print 3|1000  print 4"},
      {"LIST 30", "30  print 3"},
      {"LIST 20", ""},
      {"LIST 5,30", "10  print 1|30  print 3"},
      {"LIST 5-20", "10  print 1"},
      {"LIST 30-", "30    print 3|1000  print 4"},
      {"LIST -30", "10  print 1|30  print 3"},
      {"LIST 10*3,10*100", "30    print 3|1000  print 4"},
      {"LIST -5,10", ""},  // two expressions: a negative start lists nothing
      {"LIST 30,10", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Say(c.line), c.want) << c.line;
}

TEST_F(ListTest, OneLineGoesIntoTheHistory) {
  Type("LIST");
  EXPECT_TRUE(Screen().empty()) << "an empty program lists nothing";
  // The flag has to be off whichever way LIST ends: here on an empty program, below after a full
  // listing and after a break at the pause.
  EXPECT_FALSE(ent->IsIgnoreSpecial());
  Store({"10 PRINT 1", "30 PRINT 3"});
  Say("LIST 30");
  Say("LIST 20");  // no such line: nothing remembered
  Say("LIST");
  EXPECT_EQ(ent->BackHistory(runestring::RuneString{}).String(), "30  print 3");
  EXPECT_EQ(ent->BackHistory(runestring::Cast("Q")).String(), "Q") << "one entry only";
  EXPECT_FALSE(ent->IsIgnoreSpecial());
}

TEST_F(ListTest, LongLinesWrapUnderTheTextColumn) {
  // At 40 columns the text wraps, and the further rows start four columns in, the width of "10"
  // and two blanks. A string may be broken at its blanks, as the last one is after its first CCCC.
  apple2helpers::TEXT40(*ent);
  Store({"10 PRINT \"AAAA AAAA AAAA AAAA\";\"BBBB BBBB BBBB BBBB\";\"CCCC CCCC CCCC\""});
  Say("LIST");
  EXPECT_EQ(Screen(), (std::vector<std::string>{"10  print \"AAAA AAAA AAAA AAAA\";",
                                                "    \"BBBB BBBB BBBB BBBB\"; \"CCCC", "    CCCC CCCC\""}));
}

TEST_F(ListTest, PausesAfterAScreenful) {
  std::vector<std::string> lines;
  for (int n = 1; n <= 30; ++n) lines.push_back(std::to_string(n) + " PRINT " + std::to_string(n));
  Store(lines);
  sleeps = 0;
  clock.slept = 0;
  // The Ctrl-C is queued before LIST starts but takes effect at the pause: 21 program lines and
  // the prompt make 22 rows.
  Keys("\x03");
  const auto text = Say("LIST");
  const auto rows = Screen();
  ASSERT_EQ(rows.size(), 22u) << text;
  EXPECT_EQ(rows[20], "21  print 21");
  EXPECT_EQ(rows[21], "(press a key)");
  EXPECT_GT(sleeps, 0);
  EXPECT_EQ(clock.slept % 5'000'000, 0) << "polls of 5 ms";
  EXPECT_FALSE(ent->IsIgnoreSpecial());

  // Any other key goes on with the next 21 lines; the slot's interrupt ends a pause too.
  keys.clear();
  Keys(" ");
  Say("LIST");
  const auto more = Screen();
  EXPECT_EQ(more.back(), "30  print 30");
  EXPECT_NE(ScreenText().find("(press a key)"), std::string::npos);
  clock.onSleep = [this] { mm->IntSetSlotInterrupt(0, true); };
  EXPECT_EQ(Say("LIST").substr(0, 10), "1   print ");
  EXPECT_EQ(Screen().back(), "(press a key)");
}

TEST_F(ListTest, ListedLinesTypedBackRebuildTheProgram) {
  const std::vector<std::string> program = {
      "10 DIM A(5),B$(2):A(1) = 2.5:B$(0)=\"X, Y\"",
      "20 DATA 1,\"A:B\",-3",
      "30 READ X,Y$,Z:PRINT X;Y$,Z",
      "40 REM  !LOOP: THE END ",
      "50 INPUT \"NAME\";N$:GET K$",
      "60 DEF FN F(X)=X*X+A(1):PRINT FN F(3)",
      "70 PRINT LEN(\"ABC\")*2^3;TAB(5);-1",
  };
  Store(program);
  // The image is compared as well as the text, so the retyped lines must give the same encoded
  // words, not just look alike.
  const auto before = dialect->GetMemoryRepresentation(ent->GetCode());
  Say("LIST");
  const std::string listed = ent->GetCode().String();
  const std::vector<std::string> rows = Screen();
  std::vector<std::string> typed;
  for (const auto& r : rows) {
    // Each line number here has two digits, so a row that starts with four blanks continues the
    // line before it. The wrap drops the blank at the row's end, and the join puts one back.
    if (r.starts_with("    ") && !typed.empty())
      typed.back() += " " + r.substr(4);
    else
      typed.push_back(r);
  }
  ASSERT_LT(typed.size(), rows.size()) << "some lines are wrapped";
  Store(typed);
  EXPECT_EQ(ent->GetCode().String(), listed);
  EXPECT_EQ(dialect->GetMemoryRepresentation(ent->GetCode()), before);
  Say("LIST");
  EXPECT_EQ(Screen(), rows);
}

}  // namespace
}  // namespace kestrodyn::applesoft::testing
