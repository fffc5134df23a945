/*
 * Checks lo-res, hi-res and shape drawing, and the memory cells that hold the drawing settings.
 * Lo-res dots are packed into the cells of text layers, so one test looks at raw cell values and
 * the others read dots back. Hi-res calls draw on the page named in ent().page, which must be set
 * first, and they leave behind a last point per slot and a collision count for later calls.
 */
#include <gtest/gtest.h>

#include "core/hires/hgr_screen.h"
#include "core/types/layer_record_mapped.h"
#include "slot_host.h"

namespace kestrodyn::apple2helpers {
namespace {

using testing::HelperTest;

struct GraphicsTest : HelperTest {
  types::TextBuffer& Cells(const char* id) { return *GETGFX(ent(), id)->Control; }
  // Follows ent().page. The cast to a reference throws if the current page is of another kind, so
  // a wrong page can't go unnoticed.
  hires::HGRScreen& Page() { return dynamic_cast<hires::HGRScreen&>(CurrentHGR(ent())); }
};

TEST_F(GraphicsTest, LoresPixelsAreNibblesOfCells) {
  types::TextBuffer& t = Cells("LOGR");
  t.PutValueXY(6, 4, 0x12345);
  // Dot (3, 5) lies in cell (6, 4): the column is doubled and rows 4 and 5 share a cell. The odd
  // row takes the high nibble, so 0x45 becomes 0x95.
  LOGRPlot40(ent(), 3, 5, 9);
  EXPECT_EQ(t.GetValueXY(6, 4), 0x10095u) << "high nibble set, bits 8-15 cleared, low nibble and bits 16+ kept";
  EXPECT_EQ(LOGRGet40(ent(), 3, 5), 9u);
  EXPECT_EQ(LOGRGet40(ent(), 3, 4), 5u);

  types::TextBuffer& d = Cells("DLGR");
  LOGRPlot80(ent(), 2, 0, 1);
  // The even column stores colour 1 as 8, while the odd column next to it stores it unchanged.
  EXPECT_EQ(d.GetValueXY(2, 0) & 0xF, 8u);
  LOGRPlot80(ent(), 3, 0, 1);
  EXPECT_EQ(d.GetValueXY(3, 0) & 0xF, 1u);
}

TEST_F(GraphicsTest, LoresLinesAndClears) {
  LOGRClear(ent(), 0, 48);
  // The start lies past the end, so nothing is drawn; the ends are not swapped.
  LOGRHLine40(ent(), 5, 4, 0, 7);
  for (uint64_t x = 0; x < 40; x++) ASSERT_EQ(LOGRGet40(ent(), x, 0), 0u);
  // Both ends are included: columns 2 to 4 are lit, 1 and 5 are not.
  LOGRHLine40(ent(), 2, 4, 1, 7);
  EXPECT_EQ(LOGRGet40(ent(), 1, 1), 0u);
  EXPECT_EQ(LOGRGet40(ent(), 2, 1), 7u);
  EXPECT_EQ(LOGRGet40(ent(), 4, 1), 7u);
  EXPECT_EQ(LOGRGet40(ent(), 5, 1), 0u);
  LOGRVLine40(ent(), 10, 12, 20, 3);
  EXPECT_EQ(LOGRGet40(ent(), 20, 11), 3u);
  // Runs up to 2^32 draw one picture's worth and return.
  LOGRHLine40(ent(), 0, 0xFFFFFFFFull, 30, 6);
  LOGRVLine80(ent(), 0, 0xFFFFFFFFull, 3, 6);
  LOGRClear80(ent(), 2, 0xFFFFFFFFull);
  // This clear paints over the lines above, so the loop below checks it alone; the earlier calls
  // only have to return.
  LOGRClear(ent(), 9, 0xFFFFFFFFull);
  for (uint64_t x = 0; x < 40; x++)
    for (uint64_t y = 0; y < 48; y++) ASSERT_EQ(LOGRGet40(ent(), x, y), 9u);
  // The last argument is a row count: rows 0 to 39 change and row 40 keeps its 9.
  LOGRClear(ent(), 4, 40);
  EXPECT_EQ(LOGRGet40(ent(), 0, 39), 4u);
  EXPECT_EQ(LOGRGet40(ent(), 0, 40), 9u);
}

TEST_F(GraphicsTest, HiresDrawingKeepsTheLastPointPerSlot) {
  ent().page = "HGR1";
  HGRClear(ent());
  HGRPlot(ent(), 300, 100, 3);
  // The column is split into low and high byte: 300 = 256 + 44.
  EXPECT_EQ(ent().Peek(0xE0), 44u);
  EXPECT_EQ(ent().Peek(0xE1), 1u);
  EXPECT_EQ(ent().Peek(0xE2), 100u);
  EXPECT_EQ(GetLastXY(0), std::pair(300, 100));
  EXPECT_EQ(GetLastXY(1), std::pair(0, 0));
  HGRLine(ent(), 0, 0, 3, 0, 3);
  // The line ends at column 3, yet dot 4 is lit too, while the last point stays at the end that
  // was asked for.
  EXPECT_TRUE(Page().PixelAt(4, 0));
  EXPECT_EQ(GetLastXY(0), std::pair(3, 0));
  HGRFill(ent(), 3);
  EXPECT_TRUE(Page().PixelAt(279, 191));
}

TEST_F(GraphicsTest, ShapeRotationFollowsTheScale) {
  ent().page = "HGR2";
  struct Case {
    int scale, rot;
    std::pair<int, int> second;  // the dot after the start: up or right
  };
  // 16 is a quarter turn to the right. A small scale allows only coarse turns, so 7 still points
  // up at scale 1 but goes diagonally at scale 5, and 10 at scale 1 already counts as a quarter
  // turn.
  for (const Case& c : {Case{1, 10, {11, 10}}, Case{1, 7, {10, 9}}, Case{2, 12, {11, 10}}, Case{5, 16, {11, 10}}, Case{5, 7, {11, 9}},
                        Case{5, 15, {11, 10}}}) {
    HGRClear(ent());
    HGRShape(ent(), {4, 4, 0}, 10, 10, c.scale, c.rot, 3, true);
    EXPECT_TRUE(Page().PixelAt(c.second.first, c.second.second)) << c.scale << "/" << c.rot;
  }
  HGRClear(ent());
  // 0x2D packs two vectors that plot and move right (binary 101 twice) and 5 is a third. They plot
  // columns 20, 21 and 22, and the last point is the last dot, not the position after it.
  HGRShape(ent(), {0x2D, 5, 0}, 20, 20, 1, 0, 3, false);
  EXPECT_EQ(GetHGRCollisionCount(ent()), 3);
  EXPECT_EQ(GetLastXY(0), std::pair(22, 20));
  SetHGRCollisionCount(ent(), 9);
  EXPECT_EQ(GetHGRCollisionCount(ent()), 9);
}

TEST_F(GraphicsTest, ZeroPageCells) {
  SetHCOLOR(ent(), 5);
  EXPECT_EQ(ent().Peek(0xE4), 0xAAu);
  // 13 is 5 + 8 and shares its low byte 0xAA with 5; the bit above the byte is what lets the
  // colour be read back.
  SetHCOLOR(ent(), 13);
  EXPECT_EQ(ent().Peek(0xE4), 0x1AAu);
  EXPECT_EQ(GetHCOLOR(ent()), 13);
  for (int c = 0; c < 24; c++) {
    SetHCOLOR(ent(), c);
    EXPECT_EQ(GetHCOLOR(ent()), c) << c;
  }
  // The cell holds 256 minus the speed, so 255 is stored as 1 and 256 as 0, and both read back
  // unchanged.
  SetSPEED(ent(), 255);
  EXPECT_EQ(ent().Peek(0xF1), 1u);
  EXPECT_EQ(GetSPEED(ent()), 255);
  SetSPEED(ent(), 256);
  EXPECT_EQ(ent().Peek(0xF1), 0u);
  EXPECT_EQ(GetSPEED(ent()), 256);
  SetCOLOR(ent(), 3);
  EXPECT_EQ(ent().Peek(0x30), 0x33u);
  EXPECT_EQ(GetCOLOR(ent()), 3);
  // The cell keeps one byte, so 300 comes back as 300 - 256 = 44.
  SetSCALE(ent(), 300);
  EXPECT_EQ(GetSCALE(ent()), 44);
  SetROT(ent(), 16);
  EXPECT_EQ(GetROT(ent()), 16);
}

}  // namespace
}  // namespace kestrodyn::apple2helpers
