// The text-screen statements: HOME, HTAB, VTAB and their ranges, the attributes, PR#, SPEED= and TEXT, typed at
// the prompt and read back from the TEXT layer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "statement_fixture.h"

namespace kestrodyn::applesoft::testing {
namespace {

// Types the text-screen statements at the prompt and reads back the cursor, the column count, the
// attributes, the speed cell and the rows shown. Positions are in cells of an 80 by 48 grid, where
// a character of the 40-column screen is two cells wide and two high: HTAB 40 is cell 78 and VTAB
// 24 is cell 46. Rows of a table share one interpreter, so a loop whose result depends on the
// cursor or the speed sets it again for each case.
struct TextScreenTest : StatementFixture {
  int CellX() { return apple2helpers::GetCursorX(*ent); }
  int CellY() { return apple2helpers::GetCursorY(*ent); }
};

TEST_F(TextScreenTest, HtabAndVtabMoveTheCursor) {
  // HTAB counts from 1, drops the fraction and runs on over the following lines. HTAB 255 is
  // offset 254, which is 6 lines of 40 and 14 characters more, so cell 28 of cell row 12.
  const struct {
    const char* line;
    int cellX, cellY;  // the cursor afterwards, in cells of the 40-column screen
  } cases[] = {
      {"HTAB 1", 0, 0},
      {"HTAB 2.9", 2, 0},
      {"HTAB 40", 78, 0},
      {"HTAB 41", 0, 2},   // the first column of the next line
      {"HTAB 60", 38, 2},  // character column 19 of the next line
      {"HTAB 255", 28, 12},
      {"VTAB 1", 0, 0},
      {"VTAB 24", 0, 46},
      {"VTAB 3 : HTAB 5", 8, 4},
  };
  for (const auto& c : cases) {
    // HTAB works from the line the cursor is on, so without this the rows expected below would
    // depend on the case before.
    Home();
    Type(c.line);
    EXPECT_EQ(CellX(), c.cellX) << c.line;
    EXPECT_EQ(CellY(), c.cellY) << c.line;
  }
  EXPECT_EQ(Output("HOME : HTAB 10 : PRINT \"X\""), "         X");
  Home();
  Type("VTAB 3 : PRINT \"Y\"");
  // Screen drops empty rows at the end only, so the two above the Y stay in the list.
  EXPECT_EQ(Screen(), (std::vector<std::string>{"", "", "Y"}));
}

TEST_F(TextScreenTest, VtabCountsFromTheTopOfTheScreenWhateverTheWindow) {
  // The window now starts at cell row 20, the eleventh text row, yet VTAB 1 must reach row 0 above
  // it.
  apple2helpers::SetTextTopMargin(*ent, 20);
  Type("VTAB 1");
  EXPECT_EQ(CellY(), 0);
}

TEST_F(TextScreenTest, ArgumentErrorsChangeNothing) {
  const struct {
    const char* line;
    const char* want;
  } cases[] = {
      {"HTAB 0", "?ILLEGAL QUANTITY ERROR"},
      {"HTAB -3", "?ILLEGAL QUANTITY ERROR"},
      {"HTAB 256", "?ILLEGAL QUANTITY ERROR"},
      {"HTAB", "?SYNTAX ERROR"},
      {"HTAB \"A\"", "?SYNTAX ERROR"},
      {"HTAB 1/0", "?DIVIDE BY ZERO ERROR"},
      {"VTAB 0", "?ILLEGAL QUANTITY ERROR"},
      {"VTAB 25", "?ILLEGAL QUANTITY ERROR"},
      {"VTAB 49", "?ILLEGAL QUANTITY ERROR"},
      {"VTAB \"A\"", "?SYNTAX ERROR"},
      {"VTAB", "?SYNTAX ERROR"},
      {"PR#", "?SYNTAX ERROR"},
      {"PR# \"3\"", "?SYNTAX ERROR"},
      {"PR# 1+", "?SYNTAX ERROR"},
      {"SPEED=", "?SYNTAX ERROR"},
      {"SPEED=256", "?ILLEGAL QUANTITY ERROR"},
      {"SPEED=-1", "?ILLEGAL QUANTITY ERROR"},
      {"SPEED=1/0", "?DIVIDE BY ZERO ERROR"},
  };
  for (const auto& c : cases) {
    // Gives cell 241 a known value, 1 for speed 255, so a refused SPEED= that stored something all
    // the same would show below.
    ent->SetSpeed(255);
    EXPECT_EQ(Output(c.line), c.want) << c.line;
    EXPECT_EQ(apple2helpers::GetFullColumns(*ent), 40) << c.line;
    EXPECT_EQ(ent->GetMemory(241), 1u) << c.line;
  }
  // 80 columns hold 24 rows too.
  Type("PR#3");
  EXPECT_EQ(Output("VTAB 25"), "?ILLEGAL QUANTITY ERROR");
}

TEST_F(TextScreenTest, AttributesApplyToWhatIsPrintedAfterwards) {
  // The semicolons keep the three letters on one row, at cells 0, 2 and 4, and each must keep the
  // attribute in force when it was printed.
  Type("INVERSE : PRINT \"A\"; : NORMAL : PRINT \"B\"; : FLASH : PRINT \"C\"; : NORMAL");
  auto& t = apple2helpers::TEXT(*ent);
  EXPECT_EQ(types::decodePackedCharLegacy(t.GetValueXY(0, 0)).Attribute, types::AttrInverse);
  EXPECT_EQ(types::decodePackedCharLegacy(t.GetValueXY(2, 0)).Attribute, types::AttrNormal);
  EXPECT_EQ(types::decodePackedCharLegacy(t.GetValueXY(4, 0)).Attribute, types::AttrFlashing);
  // These cases check the attribute now in force, not the one stored with a character.
  const struct {
    const char* line;
    types::VideoAttribute want;
  } cases[] = {{"INVERSE", types::AttrInverse}, {"FLASH", types::AttrFlashing}, {"NORMAL", types::AttrNormal}};
  for (const auto& c : cases) {
    Type(c.line);
    EXPECT_EQ(apple2helpers::GetAttribute(*ent), c.want) << c.line;
  }
}

TEST_F(TextScreenTest, PrSwitchesColumnsAndClears) {
  // Text to lose: without it the empty screen after PR#3 would prove nothing.
  Type("PRINT \"OLD\"");
  Type("PR#3");
  EXPECT_EQ(apple2helpers::GetFullColumns(*ent), 80);
  EXPECT_TRUE(Screen().empty());
  Type("PR#0");
  EXPECT_EQ(apple2helpers::GetFullColumns(*ent), 40);
  Type("PRINT \"KEEP\"");
  Type("PR#6");
  EXPECT_EQ(apple2helpers::GetFullColumns(*ent), 40);
  EXPECT_EQ(Screen().at(0), "KEEP") << "other numbers do nothing";
  // The argument is evaluated as a whole.
  Type("X = 3 : PR# X");
  EXPECT_EQ(apple2helpers::GetFullColumns(*ent), 80);
  // PR# 0 first brings back 40 columns. The sum is 4 and does nothing, but would switch to 80 if
  // just its last number were read.
  Type("PR# 0 : PR# 1+3");
  EXPECT_EQ(apple2helpers::GetFullColumns(*ent), 40);
  // Gives 3 and switches to 80 columns, which neither the 6 alone nor an ignored argument would
  // do.
  Type("PR# 6-3");
  EXPECT_EQ(apple2helpers::GetFullColumns(*ent), 80);
}

TEST_F(TextScreenTest, SpeedStoresItsCell) {
  // The cell holds 256 less the speed, as a byte: 255 gives 1, 0 gives 256 and so 0, and 2.5 is
  // cut to 2 and gives 254.
  const struct {
    const char* line;
    uint64_t cell;
  } cases[] = {{"SPEED=255", 1}, {"SPEED=0", 0}, {"SPEED=128", 128}, {"SPEED=2.5", 254}};
  for (const auto& c : cases) {
    Type(c.line);
    EXPECT_EQ(ent->GetMemory(241), c.cell) << c.line;
  }
  Type("SPEED=128");
  EXPECT_EQ(ent->GetSpeed(), 128);
}

TEST_F(TextScreenTest, TextRestoresTheFullScreenAndNormalCharacters) {
  Type("INVERSE");
  // Narrows the window and moves the cursor off the left edge, so that TEXT has both to put right.
  apple2helpers::SetTextTopMargin(*ent, 20);
  apple2helpers::SetTextWidth(*ent, 10);
  apple2helpers::Gotoxy(*ent, 8, 44);
  Type("TEXT");
  // The first four numbers span the whole grid, cells 0 to 79 across and 0 to 47 down.
  EXPECT_EQ(apple2helpers::GetRealWindow(*ent), std::make_tuple(0, 0, 79, 47, 2, 2));
  EXPECT_EQ(CellX(), 0) << "the left edge of its line";
  EXPECT_EQ(CellY(), 44);
  EXPECT_EQ(apple2helpers::GetAttribute(*ent), types::AttrNormal);
}

TEST_F(TextScreenTest, TextOnTheBottomLineScrolls) {
  // At the start of the line the cursor already stands where TEXT puts it: nothing scrolls.
  const struct {
    // From cell 6 TEXT has to move to a new line, and on the bottom one that scrolls TOP away and
    // brings NEXT to the first row.
    int cellX;
    const char* top;
  } cases[] = {{6, "NEXT"}, {0, "TOP"}};
  for (const auto& c : cases) {
    Home();
    Type("PRINT \"TOP\" : PRINT \"NEXT\"");
    // Cell row 46 is the last text row, as each row takes two of the 48.
    apple2helpers::Gotoxy(*ent, c.cellX, 46);
    Type("TEXT");
    EXPECT_EQ(Screen().at(0), c.top) << c.cellX;
    EXPECT_EQ(CellX(), 0) << c.cellX;
    // The cursor ends on the bottom line whether or not the screen scrolled.
    EXPECT_EQ(CellY(), 46) << c.cellX;
  }
}

}  // namespace
}  // namespace kestrodyn::applesoft::testing
