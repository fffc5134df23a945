/*
 * Checks the double hires screen, which is 560 dots wide and keeps each line in two halves of a
 * 16384-word block. Plot paints a whole group of four dots in one of 16 colours, Plot560 changes a
 * single dot, and ColorAt and ColorsForScanLine turn the dots back into colours. DHGRMono is a
 * global setting that changes this last step, so tests that depend on it set it first.
 */
#include "core/hires/dhgr_screen.h"

#include <gtest/gtest.h>

#include "base/panic.h"
#include "core/settings/settings.h"
#include "test_support.h"

namespace kestrodyn::hires {
namespace {

using testing::Block;

struct DHGRTest : ::testing::Test {
  Block b{16384};
  std::shared_ptr<DHGRScreen> s = NewDHGRScreen(b.block);
  uint64_t Word(int o) { return b.block.Read(o); }
};

TEST_F(DHGRTest, OffsetsOfTheHalves) {
  // Columns of seven dots alternate between the halves, starting with the upper one: x 0 is at
  // 8192, x 7 at 0, x 14 at 8192 again.
  EXPECT_EQ(s->XYToOffset(0, 0), 8192);
  EXPECT_EQ(s->XYToOffset(7, 0), 0);
  EXPECT_EQ(s->XYToOffset(14, 0), 8192);
  EXPECT_EQ(s->OffsetToScanline(8192 + 1064), 65);
  EXPECT_EQ(s->OffsetToScanline(1064), 65);
}

TEST_F(DHGRTest, PlotPaintsTheGroup) {
  struct Case {
    int x, c, offset;
    uint64_t want;
  };
  // Colour 1 lights the last dot of its group, colour 2 the first. The last case gives the same
  // word as the third, since x 3 falls back to the group at 0 and 18 reduces to 2.
  for (const Case& tc : {Case{.x = 4, .c = 1, .offset = 0, .want = 0x01}, Case{.x = 0, .c = 15, .offset = 8192, .want = 0x0F},
                         Case{.x = 0, .c = 2, .offset = 8192, .want = 0x01}, Case{.x = 3, .c = 18, .offset = 8192, .want = 0x01}}) {
    s->Clear(0);
    s->Plot(tc.x, 0, tc.c);
    EXPECT_EQ(Word(tc.offset), tc.want) << "x " << tc.x << " c " << tc.c;
  }
}

TEST_F(DHGRTest, EveryColourRoundTrips) {
  settings::DHGRMono = false;
  for (int c = 0; c < 16; c++) {
    s->Clear(0);
    s->Plot(0, 0, c);
    EXPECT_EQ(s->ColorAt(3, 0), c) << c;
    // A group in the middle of a line, across a byte boundary.
    s->Clear(0);
    s->Plot(25, 10, c);
    EXPECT_EQ(s->ColorAt(27, 10), c) << c;
  }
}

TEST_F(DHGRTest, GroupColourShowsFromItsLastDot) {
  settings::DHGRMono = false;
  s->Clear(0);
  s->Plot(0, 0, 15);
  // A group's colour is known only at its last dot, so it shows from x 3 and holds to x 6, until
  // the next group ends at x 7.
  const int want15[] = {0, 0, 0, 15, 15, 15, 15, 0, 0};
  for (int x = 0; x < 9; x++) EXPECT_EQ(s->ColorAt(x, 0), want15[x]) << x;
  s->Clear(0);
  s->Plot(4, 0, 5);
  EXPECT_EQ(s->ColorAt(4, 0), 0);
  EXPECT_EQ(s->ColorAt(7, 0), 5);
}

TEST_F(DHGRTest, FillKeepsBitSevenAndPlotsEveryGroup) {
  s->Clear(0xFF);
  s->Fill(0);
  for (int y = 0; y < 192; y++)
    for (uint64_t v : s->InterleavedLine(y)) ASSERT_EQ(v, 0x80u) << y;
  EXPECT_EQ(Word(120), 0xFFu);  // outside every line
  Block other(16384);
  auto t = NewDHGRScreen(other.block);
  for (int c : {5, 9, 15}) {
    s->Clear(0x80);
    t->Clear(0x80);
    s->Fill(c);
    for (int x = 0; x < 560; x += 4) t->Plot(x, 100, c);
    EXPECT_EQ(s->InterleavedLine(100), t->InterleavedLine(100)) << c;
  }
}

TEST_F(DHGRTest, OutOfRangeChangesNothing) {
  s->Clear(0);
  // In C++ -1 / 4 is 0, so without a range check x -1 would paint the first group.
  for (auto [x, y] : {std::pair{560, 0}, {-1, 0}, {-4, 0}, {0, 192}, {0, -1}}) {
    s->Plot(x, y, 15);
    s->Plot560(x, y, 1);
    EXPECT_EQ(s->ColorAt(x, y), 0);
  }
  for (int o = 0; o < 16384; o++) ASSERT_EQ(Word(o), 0u);
}

TEST_F(DHGRTest, DotOperations) {
  s->Clear(0x80);
  // An odd colour lights the dot and an even one clears it. Dot 8 is bit 1 of the line's second
  // column, giving 0x82 with bit 7 kept.
  s->Plot560(8, 1, 3);
  EXPECT_TRUE(s->PixelAt(8, 1));
  EXPECT_EQ(Word(HGRLineStart(1)) , 0x82u);
  s->Plot560(8, 1, 2);
  EXPECT_FALSE(s->PixelAt(8, 1));
  EXPECT_EQ(Word(HGRLineStart(1)), 0x80u);
}

TEST_F(DHGRTest, MonochromeShowsDots) {
  settings::DHGRMono = true;
  std::vector<uint64_t> line(80, 0);
  line[0] = 0x05;
  auto colours = s->ColorsForScanLine(line);
  settings::DHGRMono = false;
  EXPECT_EQ(colours[0], 15);
  EXPECT_EQ(colours[1], 0);
  EXPECT_EQ(colours[2], 15);
}

TEST(DHGRScreen, SmallBlockPanics) {
  Block b(8192);
  EXPECT_THROW(
      {
        try {
          NewDHGRScreen(b.block);
        } catch (const Panic& p) {
          EXPECT_STREQ(p.what(), "bad dhgr buffer - got 8192 bytes");
          // Passed on so that EXPECT_THROW sees it too.
          throw;
        }
      },
      Panic);
}

}  // namespace
}  // namespace kestrodyn::hires
