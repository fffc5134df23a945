/*
 * Checks what the text and graphics screen helpers leave behind in layers, text buffer and memory
 * cells. Layers are found by a four-letter ID, and the selected HUD layer supplies the buffer that
 * later output goes to. That buffer is a grid of 80 by 48 cells; the text size sets how many cells
 * a character covers, so margins and sizes are converted between the two units.
 */
#include <gtest/gtest.h>

#include "base/panic.h"
#include "core/memory/cells.h"
#include "slot_host.h"

namespace kestrodyn::apple2helpers {
namespace {

using testing::HelperTest;

// The row y of the screen as text, trailing blanks dropped.
std::string Row(types::TextBuffer& t, int y) {
  std::string row;
  for (int x = 0; x < 80; x++) {
    auto r = t.RuneAt(x, y);
    row += r.Ok() ? static_cast<char>(*r & 0x7F) : ' ';
  }
  // For an all-blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the result is
  // an empty string.
  return row.substr(0, row.find_last_not_of(' ') + 1);
}

struct TextScreenTest : HelperTest {};

TEST_F(TextScreenTest, LookupsPanicWithTheirTexts) {
  auto panicText = [](auto f) -> std::string {
    try {
      f();
    } catch (const Panic& p) {
      return p.what();
    }
    return "no panic";
  };
  EXPECT_EQ(panicText([&] { GETHUD(ent(), "NOPE"); }), "HUD Layer NOPE not found");
  EXPECT_EQ(panicText([&] { GETGFX(ent(), "NOPE"); }), "GFX Layer NOPE not found");
  EXPECT_EQ(panicText([&] { SelectHUD(ent(), "XXXX"); }), "HUD Layer XXXX not found");
  ent().page = "NONE";
  EXPECT_EQ(panicText([&] { HGRPlot(ent(), 1, 1, 3); }), "GFX Layer NONE not found");
  ent().page = "LOGR";
  // LOGR exists, so the lookup succeeds and the panic comes from the control that plotting needs.
  EXPECT_EQ(panicText([&] { HGRPlot(ent(), 1, 1, 3); }), "missing control interface");
  EXPECT_EQ(GETGFX(ent(), "HGR1")->GetID(), "HGR1");
}

TEST_F(TextScreenTest, SelectHUDRedirectsOutput) {
  SelectHUD(ent(), "MONI");
  EXPECT_TRUE(GETHUD(ent(), "MONI")->GetActive());
  EXPECT_FALSE(GETHUD(ent(), "TEXT")->GetActive());
  EXPECT_EQ(&TEXT(ent()), GETHUD(ent(), "MONI")->Control.get());
  SetRealWindow(ent(), 0, 0, 79, 47);
  // Size 0 uses one cell per character, so HI fills exactly the first two cells of row 0.
  SetTextSize(ent(), 0);
  Gotoxy(ent(), 0, 0);
  PutStr(ent(), "HI");
  EXPECT_EQ(Row(*GETHUD(ent(), "MONI")->Control, 0).substr(0, 2), "HI");
  SelectHUD(ent(), "TEXT");
  EXPECT_EQ(TextSelect(0), "TEXT");
}

TEST_F(TextScreenTest, SizesAndMargins) {
  TEXT40(ent());
  EXPECT_EQ(GetFullColumns(ent()), 40);
  EXPECT_EQ(GetFullRows(ent()), 24);
  SetTextSize(ent(), 1);
  EXPECT_EQ(GetFullColumns(ent()), 80);
  EXPECT_EQ(GetFullRows(ent()), 24);
  SetTextSize(ent(), 0);
  EXPECT_EQ(GetFullRows(ent()), 48);
  SetTextSize(ent(), 5);

  types::TextBuffer& t = text();
  t.SX = 0;
  t.EX = 79;
  t.CX = 4;
  // At size 5 a character is 2 cells wide and 2 high, so margin 10 becomes SX 20. The cursor at CX
  // 4 would fall outside the window and is moved to its left edge.
  SetTextLeftMargin(ent(), 10);
  EXPECT_EQ(t.SX, 20);
  EXPECT_EQ(t.EX, 79);
  EXPECT_EQ(t.CX, 20);
  EXPECT_EQ(GetTextLeftMargin(ent()), 10);

  // The setters keep the window inside the grid.
  SetTextLeftMargin(ent(), 1000);
  EXPECT_EQ(t.SX, 79);
  SetTextLeftMargin(ent(), -5);
  EXPECT_EQ(t.SX, 0);
  SetTextWidth(ent(), 500);
  EXPECT_EQ(t.EX, 79);
  SetTextTopMargin(ent(), 100);
  EXPECT_EQ(t.SY, 47);
  SetTextTopMargin(ent(), 2);
  EXPECT_EQ(t.SY, 4);
  SetTextBottomMargin(ent(), 1000);
  EXPECT_EQ(t.EY, 47);
  // Row 20 ends at cell 20 * 2 - 1 = 39. With SY at 4 that leaves 36 cells, or 18 rows.
  SetTextBottomMargin(ent(), 20);
  EXPECT_EQ(t.EY, 39);
  EXPECT_EQ(GetTextBottomMargin(ent()), 20);
  EXPECT_EQ(GetRows(ent()), 18);
  SetTextWidth(ent(), 20);
  EXPECT_EQ(GetColumns(ent()), 20);
}

TEST_F(TextScreenTest, WindowsCursorStackAndScreens) {
  types::TextBuffer& t = text();
  const auto before = std::tuple(t.SX, t.SY, t.EX, t.EY);
  TextUseWindow(ent(), "never");
  EXPECT_EQ(std::tuple(t.SX, t.SY, t.EX, t.EY), before);
  TextAddWindow(ent(), "w", 2, 3, 40, 20);
  TextUseWindow(ent(), "w");
  EXPECT_EQ(std::tuple(t.SX, t.SY, t.EX, t.EY), std::tuple(2, 3, 40, 20));

  TextRestoreScreen(ent());  // nothing saved: nothing happens
  Gotoxy(ent(), 6, 8);
  TextPushCursor(ent());
  Gotoxy(ent(), 10, 10);
  TextPopCursor(ent());
  EXPECT_EQ(GetCursorX(ent()), 6);
  EXPECT_EQ(GetCursorY(ent()), 8);
  EXPECT_EQ(GetCursorRelativeX(ent()), 4);
}

// The rows are interleaved: CY 2 is text row 1, at 128; CY 16 is text row 8, at 40; an odd CY adds
// 2048.
TEST_F(TextScreenTest, VrimOffsetLine) {
  for (auto [cy, want] : {std::pair{0, 0}, {2, 128}, {16, 40}, {1, 2048}}) {
    text().CY = cy;
    EXPECT_EQ(GetVrimOffsetLine(ent()), want) << cy;
  }
}

TEST_F(TextScreenTest, TextModeWithNoRowsUsesRow23) {
  types::TextBuffer& t = text();
  ent().SetMemory(int64_t{0xC050}, 0);  // graphics on
  // A bottom edge one above the top gives 9 - 10 + 1 = 0 rows.
  t.SY = 10;
  t.EY = 9;
  TextMode(ent());
  EXPECT_EQ(t.CY, 23);
  EXPECT_EQ(std::tuple(t.SX, t.SY, t.EX, t.EY), std::tuple(0, 0, 79, 47));
  EXPECT_EQ(t.Attribute, types::AttrNormal);
  EXPECT_EQ(ent().Peek(0xFCFF) & 0x08, 0u);
}

TEST_F(TextScreenTest, BeepsWriteTheToneCellsAndWaitOnTheClock) {
  const int64_t base = memory::MemoryMap::MEMBASE(0) + memory::cell::SpeakerTone;
  const int64_t start = clock.now;
  Beep(ent());
  EXPECT_EQ(mm->ReadGlobal(base), 933u);
  EXPECT_EQ(mm->ReadGlobal(base + 1), 100u);
  // Elapsed time is counted from the start of the test: BeepError adds 200,000,000 to Beep's
  // 100,000,000, and BeepReset adds nothing.
  EXPECT_EQ(clock.now - start, 100'000'000);
  BeepError(ent());
  EXPECT_EQ(mm->ReadGlobal(base), 200u);
  EXPECT_EQ(clock.now - start, 300'000'000);
  BeepReset(ent());
  EXPECT_EQ(mm->ReadGlobal(base), 999999u);
  EXPECT_EQ(mm->ReadGlobal(base + 1), 99u);
  EXPECT_EQ(clock.now - start, 300'000'000);
}

TEST_F(TextScreenTest, PaletteSettersIgnoreWhatIsMissing) {
  SetColorRGBA(ent(), "NOPE", 1, 1, 2, 3, 4);
  auto layer = GETGFX(ent(), "LOGR");
  const int n = static_cast<int>(layer->GetPaletteSize());
  ASSERT_GT(n, 1);
  // The index wraps at the palette size, so n + 1 lands on entry 1. This needs n above 1, hence
  // the assertion before it.
  SetColorRGBA(ent(), "LOGR", n + 1, 10, 20, 30, 40);
  auto c = layer->GetPaletteColor(1);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->Red, 10);
  EXPECT_EQ(c->Alpha, 40);
  SetColorOffset(ent(), "LOGR", 1, -3);
  EXPECT_EQ(layer->GetPaletteColor(1)->Offset, -3);
}

}  // namespace
}  // namespace kestrodyn::apple2helpers
