/*
 * Exercises the drawing, cursor, window, tab, clearing, scrolling, palette and read-back
 * operations of TextBuffer. Tests build a TextScreen of their own, act on its buffer and compare
 * the grid through Dump, the cursor through Cursor, or raw words. Coordinates are absolute grid
 * cells, 80 columns by 48 rows, even when a window is set. The start-screen setting and the scroll
 * observer outlive a single buffer, so the tests that change them put them back at the end.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <tuple>

#include "core/settings/settings.h"
#include "core/types/text_buffer.h"
#include "test_support.h"

namespace kestrodyn::types {
namespace {

using testing::Dump;
using testing::Screen;
using testing::TextScreen;

std::pair<int, int> Cursor(const TextBuffer& tb) { return {tb.CX, tb.CY}; }

// A character's value sits in its top-left cell and filled markers take the rest. A blank of a
// large font has a space there and empty cells around it, hence " ." instead of " #". Font 10 is
// four cells wide, so "AB" ends at column 8 and only the A fits in the dumped columns.
TEST(TextBufferOpsTest, PutInFourSizes) {
  struct Case {
    TextSize font;
    Screen screen;
    std::pair<int, int> cursor;
  } cases[] = {
      {0, {"AB  ", "    ", "    ", "    "}, {2, 0}},
      {1, {"AB  ", "##..", "    ", "...."}, {2, 0}},
      {5, {"A#B#", "####", " . .", "...."}, {4, 0}},
      {10, {"A###", "####", "####", "####"}, {8, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.font);
    TextScreen s(k.font);
    s.tb->PutStr("AB");
    EXPECT_EQ(Dump(*s.tb, 0, 0, 3, 3), k.screen);
    EXPECT_EQ(Cursor(*s.tb), k.cursor);
  }
}

TEST(TextBufferOpsTest, PutOverFilledCellsAndLargerCharacters) {
  TextScreen s(5);
  s.tb->Put('A');
  // On a filled marker nothing is written and the cursor moves on.
  s.tb->GotoXY(1, 0);
  // The cursor still advances by the width of font 5, from column 1 to 3, while the A and its
  // markers stay whole.
  s.tb->Put('B');
  EXPECT_EQ(Dump(*s.tb, 0, 0, 3, 1), (Screen{"A# .", "##.."}));
  EXPECT_EQ(Cursor(*s.tb), std::make_pair(3, 0));

  // A small character over a large one first turns its cells into blanks.
  s.tb->Font = 0;
  s.tb->GotoXY(0, 0);
  s.tb->Put('C');
  EXPECT_EQ(Dump(*s.tb, 0, 0, 3, 1), (Screen{"C  .", "  .."}));
  // Cell (1, 1) was a marker of the A and must now be a blank of width 1, not a leftover of the
  // large character.
  EXPECT_EQ(decodePackedCharLegacy(s.tb->GetValueXY(1, 1)).Width, 1);
}

TEST(TextBufferOpsTest, WideCharacterAtTheRightEdge) {
  TextScreen s(5);
  // Only the left half of the W fits in column 79. The next position, 81, is past the right edge,
  // so the cursor wraps to column 0 and goes down by the font height, from row 4 to 6.
  s.tb->GotoXY(79, 4);
  s.tb->Put('W');
  EXPECT_EQ(Dump(*s.tb, 77, 4, 79, 5), (Screen{". W", "..#"}));
  // Column 80 would have been the first cell of the next row.
  EXPECT_EQ(Dump(*s.tb, 0, 5, 1, 5), (Screen{".."}));
  EXPECT_EQ(Cursor(*s.tb), std::make_pair(0, 6));

  // Clearing such a character stays within the grid as well.
  s.tb->Font = 0;
  s.tb->GotoXY(79, 4);
  s.tb->Put('x');
  EXPECT_EQ(Dump(*s.tb, 78, 4, 79, 5), (Screen{" x", ". "}));
  EXPECT_EQ(Dump(*s.tb, 0, 4, 1, 5), (Screen{" .", ".."}));
}

// Neither a space nor a letter in foreground colour 0 ends the start screen; a printing character
// in another colour does. The setting is global, so it is set to true again for whatever runs
// next.
TEST(TextBufferOpsTest, PutClearsTheStartScreenForVisibleCharacters) {
  TextScreen s;
  settings::BlueScreen = true;
  s.tb->Put(' ');
  s.tb->FGColor = 0;
  s.tb->Put('A');
  EXPECT_TRUE(settings::BlueScreen);
  s.tb->FGColor = 3;
  s.tb->Put('~');
  EXPECT_FALSE(settings::BlueScreen);
  settings::BlueScreen = true;
}

TEST(TextBufferOpsTest, CursorMovesInsideTheWindow) {
  TextScreen s;
  TextBuffer& tb = *s.tb;
  // Single steps wrap at the window's sides but are not held by its top: up from row 5 gives row
  // 4, and left from column 10 gives column 20 one row higher. GotoXY, by contrast, clamps both
  // coordinates to the window.
  tb.SetWindow(10, 5, 20, 8);
  tb.GotoXY(10, 5);
  tb.CursorUp();
  EXPECT_EQ(Cursor(tb), std::make_pair(10, 4));
  tb.CursorLeft();
  EXPECT_EQ(Cursor(tb), std::make_pair(20, 3));
  tb.CursorRight();
  EXPECT_EQ(Cursor(tb), std::make_pair(10, 4));

  tb.GotoXY(-5, 100);
  EXPECT_EQ(Cursor(tb), std::make_pair(10, 8));
  tb.SetWindow(0, 0, 79, 47);
  tb.GotoXY(-5, 100);
  EXPECT_EQ(Cursor(tb), std::make_pair(0, 47));
  EXPECT_EQ(s.Word(TextBuffer::kCursorY), 47u);

  tb.HorizontalTab(1);
  EXPECT_EQ(tb.CX, 0);
  tb.GotoXY(0, 10);
  // Tab positions count from 1, so 90 means offset 89, which is 9 columns into the next row: (9,
  // 11).
  tb.HorizontalTab(90);
  EXPECT_EQ(Cursor(tb), std::make_pair(9, 11));
  tb.VerticalTab(3);
  EXPECT_EQ(tb.CY, 2);

  tb.PushCursor();
  tb.GotoXY(50, 40);
  tb.PopCursor();
  EXPECT_EQ(Cursor(tb), std::make_pair(9, 2));
  // The stack is empty by now, and popping it leaves the cursor where it is.
  tb.PopCursor();
  EXPECT_EQ(Cursor(tb), std::make_pair(9, 2));

  tb.NLIN();
  EXPECT_EQ(Cursor(tb), std::make_pair(0, 3));
  // NLIN starts a new line only when the cursor is not already in the first column.
  tb.NLIN();
  EXPECT_EQ(Cursor(tb), std::make_pair(0, 3));
}

// Limits are clamped to the grid when a window becomes active, not when it is stored: 300 stays in
// the table while EX becomes 79. A reversed window is not swapped, and the extreme integers check
// that clamping does not overflow.
TEST(TextBufferOpsTest, NamedWindowsBecomeActiveInsideTheGrid) {
  TextScreen s;
  TextBuffer& tb = *s.tb;
  const struct {
    TextBufferWindow stored, active;
  } cases[] = {
      {{10, 5, 20, 8}, {10, 5, 20, 8}},
      {{70, 0, 300, 47}, {70, 0, 79, 47}},
      {{-5, -5, -1, -1}, {0, 0, 0, 0}},
      {{200, 300, 250, 310}, {79, 47, 79, 47}},
      {{40, 30, 10, 5}, {40, 30, 10, 5}},
      {{INT32_MIN, 0, INT32_MAX, 47}, {0, 0, 79, 47}},
  };
  for (const auto& c : cases) {
    tb.AddNamedWindow("W", c.stored.SX, c.stored.SY, c.stored.EX, c.stored.EY);
    tb.SetNamedWindow("W");
    EXPECT_EQ(std::tie(tb.SX, tb.SY, tb.EX, tb.EY), std::tie(c.active.SX, c.active.SY, c.active.EX, c.active.EY));
    EXPECT_EQ(tb.Windows.at("W").EX, c.stored.EX) << "the table keeps what it was given";
  }
  tb.SetWindow(10, 5, 20, 8);
  tb.SetNamedWindow("none");
  EXPECT_EQ(std::tie(tb.SX, tb.EY), std::make_tuple(10, 8)) << "an unknown name changes nothing";
}

TEST(TextBufferOpsTest, GotoXYSmartSkipsEmptyCells) {
  TextScreen s;
  s.tb->Empty();
  s.tb->SetWindow(0, 0, 79, 47);
  s.tb->PutValueXY(3, 2, encodePackedCharLegacy('Q', AttrNormal, 15, 0, 0, 1, 1, false));
  // The search runs along row 1 from column 70 and on into row 2, where Q is the first cell found.
  // From (5, 47) nothing follows, so the cursor stays at the position asked for.
  s.tb->GotoXYSmart(70, 1);
  EXPECT_EQ(Cursor(*s.tb), std::make_pair(3, 2));
  s.tb->GotoXYSmart(5, 47);
  EXPECT_EQ(Cursor(*s.tb), std::make_pair(5, 47));
}

TEST(TextBufferOpsTest, CursorDownOnTheBottomRowScrollsTheWindow) {
  TextScreen s(1);
  TextBuffer& tb = *s.tb;
  // Font 1 is two rows high, so six rows hold three lines. The line break after C would lead to
  // row 6, so the window scrolls by two rows and D lands on row 4. Rows 6 and 7 lie outside the
  // window and keep their blanks.
  tb.SetWindow(0, 0, 79, 5);
  tb.PutStr("A\r\nB\r\nC");
  EXPECT_EQ(Dump(tb, 0, 0, 0, 5), (Screen{"A", "#", "B", "#", "C", "#"}));
  tb.PutStr("\r\nD");
  EXPECT_EQ(Dump(tb, 0, 0, 0, 7), (Screen{"B", "#", "C", "#", "D", "#", " ", "."}));
  EXPECT_EQ(Cursor(tb), std::make_pair(1, 4));
}

// Stops are multiples of n in grid columns, not counted from the window's left edge. From column
// 75 the next one, 80, is past the edge, so the tab wraps to column 0, itself a stop.
TEST(TextBufferOpsTest, Tabs) {
  struct Case {
    int sx, ex, from, n;
    std::pair<int, int> to;
  } cases[] = {
      {0, 79, 0, 8, {8, 0}},  {0, 79, 5, 8, {8, 0}}, {0, 79, 8, 8, {16, 0}}, {0, 79, 75, 8, {0, 1}},
      {0, 79, 3, 1, {4, 0}},
      // No column of the window is a tab stop: the tab ends at its right edge.
      {1, 6, 2, 8, {6, 0}},   {1, 6, 6, 8, {6, 0}},
      // A stop after the wrap is still reached.
      {5, 9, 9, 8, {8, 1}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.sx) + " " + std::to_string(k.from));
    TextScreen s;
    s.tb->SetWindow(k.sx, 0, k.ex, 47);
    s.tb->GotoXY(k.from, 0);
    s.tb->TAB(k.n);
    EXPECT_EQ(Cursor(*s.tb), k.to);
  }
  TextScreen s;
  EXPECT_THROW(s.tb->TAB(0), Panic);
}

TEST(TextBufferOpsTest, ControlCharactersAndBackspace) {
  TextScreen s;
  // Backspace blanks the B and C takes its place, the tab moves from column 2 to 8, and E
  // overwrites the A after the carriage return. A line feed alone keeps the column, so F lands in
  // column 1.
  s.tb->PutStr("AB\bC\tD\rE\nF");
  EXPECT_EQ(Dump(*s.tb, 0, 0, 9, 1), (Screen{"EC      D ", " F        "}));
  // Backspace at the top-left corner goes up a row, above the screen, and
  // its blank falls outside the block.
  s.tb->GotoXY(0, 0);
  s.tb->Backspace();
  EXPECT_EQ(Cursor(*s.tb), std::make_pair(79, -1));
  EXPECT_EQ(Dump(*s.tb, 0, 0, 0, 0), (Screen{"E"}));
  s.tb->GotoXY(0, 0);
  s.tb->Printf("%d-%s", 42, "x");
  EXPECT_EQ(Dump(*s.tb, 0, 0, 3, 0), (Screen{"42-x"}));
}

TEST(TextBufferOpsTest, Clearing) {
  TextScreen s;
  TextBuffer& tb = *s.tb;
  tb.Fill(false, 0, 0, 79, 47, 'X', AttrNormal, 15, 0, 0);
  tb.GotoXY(10, 5);
  // This clears the rectangle from the cursor to the bottom-right corner, so columns 0 to 9
  // survive in the lower rows too.
  tb.ClearToBottom();
  EXPECT_EQ(Dump(tb, 8, 4, 12, 7), (Screen{"XXXXX", "XX   ", "XX   ", "XX   "}));
  EXPECT_EQ(Dump(tb, 0, 47, 10, 47), (Screen{"XXXXXXXXXX "}));

  tb.SetWindow(2, 10, 6, 12);
  tb.GotoXY(4, 10);
  // Unlike ClearToBottom, the rows below the cursor are cleared from the window's left edge, so
  // row 11 loses columns 2 to 6 and not just 4 to 6.
  tb.ClearToBottomWindow();
  EXPECT_EQ(Dump(tb, 1, 10, 7, 13), (Screen{"XXX   X", "X     X", "X     X", "XXXXXXX"}));

  tb.ClearScreenWindow();
  EXPECT_EQ(Cursor(tb), std::make_pair(2, 10));
  tb.Attribute = AttrInverse;
  tb.ClearScreenAttr();
  // The cells are emptied first, so only screen code 0 is left to keep.
  EXPECT_EQ(tb.GetValueXY(0, 0), 0x000F0000u);
  EXPECT_EQ(tb.GetValueXY(1, 0), 0x000F0000u);
  tb.ClearScreen();
  EXPECT_EQ(decodePackedCharLegacy(tb.GetValueXY(0, 0)).Attribute, AttrInverse);
  EXPECT_EQ(Cursor(tb), std::make_pair(0, 0));

  tb.SetSizeAndClear(5);
  EXPECT_EQ(Dump(tb, 0, 0, 3, 1), (Screen{" . .", "...."}));
  EXPECT_EQ(tb.EX, 79);
}

// Rows move and clear a run of words at a time; the interleaved arrangements keep a column's parity in its page.
TEST(TextBufferOpsTest, Scrolling) {
  struct Case {
    const char* name;
    bool linear, switched;
  } cases[] = {{"linear", true, false}, {"interleaved", false, false}, {"interleaved, switched", false, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TextScreen s(0, k.linear);
    TextBuffer& tb = *s.tb;
    tb.SwitchInterleave = k.switched;
    // Odd columns get lower-case letters in rows 0 to 19, so a cell that moved to a column of the
    // other parity shows up as the wrong case.
    for (int y = 0; y < TextBuffer::kRows; y++)
      for (int x = 0; x < TextBuffer::kColumns; x++)
        tb.Fill(false, x, y, x, y, x % 2 == 1 && y < 20 ? 'a' + y % 26 : 'A' + y % 26, AttrNormal, 15, 0, 0);
    tb.SetWindow(3, 10, 6, 20);
    // The observer sees the leaving rows before they are overwritten.
    static Screen left;
    // The list is static so that the observer can reach it without a capture, which also means it
    // must be emptied for each case.
    left.clear();
    TextBuffer::SetScrollObserver([](const TextBuffer& t, int sx, int sy, int ex, int lines) {
      for (const auto& row : Dump(t, sx, sy, ex, sy + lines - 1)) left.push_back(row);
    });
    // Only columns 3 to 6 of rows 10 to 20 move: row 12 lands on row 10, and rows 19 and 20 become
    // blank between their untouched neighbours.
    tb.ScrollByWindow(2);
    EXPECT_EQ(left, (Screen{"kKkK", "lLlL"}));
    EXPECT_EQ(Dump(tb, 2, 9, 7, 21),
              (Screen{"JjJjJj", "KmMmMk", "LnNnNl", "MoOoOm", "NpPpPn", "OqQqQo", "PrRrRp", "QsSsSq", "RtTtTr",
                      "SUUUUs", "T    t", "U    U", "VVVVVV"}));
    left.clear();
    tb.ScrollBy(1);
    // The observer belongs to the class and not to one buffer, so it is removed before other
    // scrolls can call it.
    TextBuffer::SetScrollObserver(nullptr);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].substr(0, 4), "AaAa");
    EXPECT_EQ(Dump(tb, 0, 0, 1, 1), (Screen{"Bb", "Cc"}));
    EXPECT_EQ(Dump(tb, 0, 46, 1, 47), (Screen{"VV", "  "}));
    // Large characters fill every other column of their rows.
    tb.SetSizeAndClear(5);
    EXPECT_EQ(Dump(tb, 0, 0, 3, 1), (Screen{" . .", "...."}));
    EXPECT_EQ(Dump(tb, 76, 46, 79, 47), (Screen{" . .", "...."}));
  }
}

// Nothing watching the slot, cells go straight into the block's words and a run of characters publishes the
// cursor once; watched, every cell goes through the block one by one. Both leave the same words, control words
// included, in every arrangement, font and window.
TEST(TextBufferOpsTest, StraightWritesLeaveWhatCellByCellWritesLeave) {
  struct Case {
    const char* name;
    bool linear = false, switched = false, pages = true;
    TextSize font = 5;
    TextBufferWindow window{0, 0, 79, 47};
  } cases[] = {
      {.name = "linear, one run of words", .linear = true, .pages = false, .font = 0},
      {.name = "linear over pages, rows crossing them", .linear = true, .font = 1, .window = {3, 10, 76, 20}},
      {.name = "40 columns"},
      {.name = "80 columns", .font = 1},
      {.name = "40 columns, switched, a window poked", .switched = true, .window = {4, 8, 35, 39}},
      {.name = "large letters in an odd window", .font = 10, .window = {1, 3, 30, 22}},
      {.name = "a window past the grid", .window = {70, 40, 85, 50}},
  };
  // The longest run below is 3 * 80 + 5 = 245 characters, so 400 keep PutRun within the text.
  std::u32string text;
  while (text.size() < 400) text += U"LINE 12 VALUE 36 \u0441 THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG ";
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TextScreen straight(k.font, k.linear, k.pages), watched(k.font, k.linear, k.pages);
    // The callback does nothing; tracking is enabled only so that the slot counts as watched.
    watched.mm->EnableLogTracking(testing::kSlot, [](int, const std::vector<memory::MemoryChange>&) {});
    int step = 0;
    // Each step is taken on both screens and the words compared after it.
    auto both = [&](const std::function<void(TextBuffer&)>& take) {
      // A failed ASSERT leaves only this lambda, so later steps are skipped here once the screens
      // differ.
      if (::testing::Test::HasFatalFailure()) return;
      take(*straight.tb);
      take(*watched.tb);
      step++;
      for (int r = 0; r < TextBuffer::kWords; r++)
        ASSERT_EQ(straight.tb->Data.Read(r), watched.tb->Data.Read(r)) << "step " << step << ", word " << r;
      ASSERT_EQ(Cursor(*straight.tb), Cursor(*watched.tb)) << "step " << step;
    };
    both([&](TextBuffer& tb) {
      if (k.switched) tb.SwitchedInterleave();
      for (int y = 0; y < TextBuffer::kRows; y++)
        for (int x = 0; x < TextBuffer::kColumns; x++)
          tb.Fill(false, x, y, x, y, 'A' + (x + y) % 26, AttrNormal, 15, 0, 0);
      // Characters of another size to be written over.
      tb.Font = 10;
      tb.GotoXY(8, 44);
      tb.PutStr("WW");
      tb.Font = k.font;
      tb.SetWindow(k.window.SX, k.window.SY, k.window.EX, k.window.EY);
      // For a font two rows high in a window ending at row 47 this is row 46, the last full line,
      // so the first wrap already scrolls.
      tb.GotoXY(k.window.SX, k.window.EY - 1);
    });
    // From the bottom row, runs ending mid-row, on the wrap that scrolls, and after several scrolls.
    const size_t row = static_cast<size_t>((straight.tb->EX - straight.tb->SX) / straight.tb->FontW() + 1);
    for (size_t n : {size_t{1}, size_t{7}, row, row - 1, 2 * row, 3 * row + 5}) {
      both([&](TextBuffer& tb) { tb.PutRun(text.data(), n); });
      both([](TextBuffer& tb) { tb.PutStr("\r\n"); });
    }
    both([](TextBuffer& tb) { tb.ScrollByWindow(1); });
    both([](TextBuffer& tb) { tb.ScrollBy(tb.FontH()); });
    both([&](TextBuffer& tb) {
      tb.GotoXY(k.window.SX + 1, k.window.SY);
      tb.ClearToBottomWindow();
    });
    // A run that wraps without scrolling, and one from off the grid, which goes on character by character.
    both([&](TextBuffer& tb) { tb.PutRun(text.data(), row + 2); });
    both([&](TextBuffer& tb) {
      // Set directly because GotoXY would clamp the column into the window.
      tb.CX = -2;
      tb.PutRun(text.data(), 9);
    });
  }
}

TEST(TextBufferOpsTest, Boxes) {
  TextScreen s(5);
  // At two columns each, 41 characters need 82, more than the grid has, so nothing is drawn, not
  // even the text.
  s.tb->DrawTextBox(0, 0, 41, 1, "X", false, false);
  EXPECT_EQ(Dump(*s.tb, 0, 0, 3, 1), (Screen{" . .", "...."}));

  TextScreen b(0);
  b.tb->GotoXY(30, 30);
  // The shadow takes the last column and row of the box, starting one cell in, and its characters
  // are beyond ASCII, so Dump shows "?". Cursor and window are as before afterwards.
  b.tb->DrawTextBox(1, 1, 6, 4, "HI\r\nYO", true, false);
  EXPECT_EQ(Dump(*b.tb, 0, 0, 7, 5), (Screen{"        ", " HI     ", " YO   ? ", "      ? ", "  ????? ", "        "}));
  EXPECT_EQ(Cursor(*b.tb), std::make_pair(30, 30));
  EXPECT_EQ(b.tb->EX, 79);
  EXPECT_EQ(decodePackedCharLegacy(b.tb->GetValueXY(6, 2)).Character, 0x421);

  // With the last argument true the window stays on the box, columns 2 to 2 + 3 - 1 = 4, with the
  // cursor in its corner.
  b.tb->DrawTextBox(2, 2, 3, 3, "", false, true);
  EXPECT_EQ(std::tie(b.tb->SX, b.tb->SY, b.tb->EX, b.tb->EY), std::make_tuple(2, 2, 4, 4));
  EXPECT_EQ(Cursor(*b.tb), std::make_pair(2, 2));
}

TEST(TextBufferOpsTest, RotatePalette) {
  TextScreen s(5);
  for (int i = 0; i < 5; i++) {
    s.tb->FGColor = i;
    s.tb->BGColor = 4 - i;
    s.tb->Put('A' + i);
  }
  // Colours 1, 2 and 3 become 2, 3 and 1, in foreground and background alike; 0 and 4 are outside
  // the range. The filled markers between the characters must not be recoloured.
  s.tb->RotatePalette(1, 3, 1);
  for (int i = 0; i < 5; i++) {
    const PackedChar c = decodePackedCharLegacy(s.tb->GetValueXY(2 * i, 0));
    const uint64_t fg[] = {0, 2, 3, 1, 4}, bg[] = {4, 1, 3, 2, 0};
    EXPECT_EQ(c.Character, 'A' + i);
    EXPECT_EQ(c.Foreground, fg[i]);
    EXPECT_EQ(c.Background, bg[i]);
    EXPECT_EQ(c.Width, 2);
  }
  EXPECT_EQ(s.tb->GetValueXY(1, 0), cmFilled);
  // Going backwards wraps the other way; a reversed range changes nothing.
  s.tb->RotatePalette(1, 3, -2);
  EXPECT_EQ(decodePackedCharLegacy(s.tb->GetValueXY(2, 0)).Foreground, 3u);
  s.tb->RotatePalette(3, 1, 1);
  EXPECT_EQ(decodePackedCharLegacy(s.tb->GetValueXY(2, 0)).Foreground, 3u);
  // More than the whole range backwards still lands inside it.
  s.tb->RotatePalette(1, 3, -7);
  EXPECT_EQ(decodePackedCharLegacy(s.tb->GetValueXY(2, 0)).Foreground, 2u);
}

TEST(TextBufferOpsTest, ReadingBack) {
  TextScreen s;
  s.tb->Empty();
  const std::vector<std::string> rows = s.tb->GetStrings();
  ASSERT_EQ(rows.size(), 48u);
  EXPECT_EQ(rows[0], std::string(80, '.') + "\n");
  EXPECT_EQ(s.tb->RuneAt(0, 0).Err().Text(), "No character");

  s.tb->Font = 5;
  // Empty zeroes the control words along with the cells, so the window is set anew before drawing.
  s.tb->SetWindow(0, 0, 79, 47);
  s.tb->GotoXY(0, 0);
  s.tb->Put(0x441);
  EXPECT_EQ(*s.tb->RuneAt(0, 0), 0x441);
  // The length is in bytes: two for the letter, two for U+07FF, which stands for a filled marker,
  // and three dots.
  EXPECT_EQ(s.tb->GetStrings()[0].substr(0, 7), "\u0441\u07FF...");
  s.tb->GotoXY(0, 0);
  EXPECT_EQ(s.tb->ThisLineHeight(), 2);
}

}  // namespace
}  // namespace kestrodyn::types
