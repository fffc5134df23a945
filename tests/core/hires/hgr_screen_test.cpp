/*
 * Checks the hires screen: 280 by 192 dots, seven to a word, with bit 7 choosing the palette for
 * the whole word. Plot, Fill, HLine and the single-dot calls write words; ColorAt and
 * ColorsForScanLine derive colours from neighbouring dots, so what is read back can differ from
 * the colour plotted. Lines are not stored in screen order, and some words belong to none of them.
 * Poke also records when a line changed, and GetScanLineChange hands such lines out once they have
 * been quiet long enough.
 */
#include "core/hires/hgr_screen.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/clock.h"
#include "base/panic.h"
#include "core/settings/settings.h"
#include "support/step_clock.h"
#include "test_support.h"

namespace kestrodyn::hires {
namespace {

using ::kestrodyn::testing::StepClock;

using testing::Block;

struct HGRTest : ::testing::Test {
  Block b{8192};
  std::shared_ptr<HGRScreen> s = NewHGRScreen(b.block);
  uint64_t Word(int o) { return b.block.Read(o); }
};

TEST_F(HGRTest, PlotWritesColourPatternAndPaletteBit) {
  struct Case {
    const char* name;
    int x, y, c;
    int offset;
    uint64_t want;
  };
  // Colour 1 lights odd x only, and colours from 4 up also set bit 7. At x 7 colour 5 meets an odd
  // x, which is bit 0 of word 1, hence 0x81. Colours wrap modulo 8, so 15 and -1 both act as 7.
  const Case cases[] = {
      {.name = "colour 1 has no dot at even x", .x = 0, .y = 0, .c = 1, .offset = 0, .want = 0x00},
      {.name = "colour 1 at odd x", .x = 1, .y = 0, .c = 1, .offset = 0, .want = 0x02},
      {.name = "white0", .x = 0, .y = 0, .c = 3, .offset = 0, .want = 0x01},
      {.name = "white1", .x = 0, .y = 0, .c = 7, .offset = 0, .want = 0x81},
      {.name = "odd column colour 5", .x = 7, .y = 0, .c = 5, .offset = 1, .want = 0x81},
      {.name = "colour reduced mod 8", .x = 0, .y = 0, .c = 15, .offset = 0, .want = 0x81},
      {.name = "negative colour reduced", .x = 0, .y = 0, .c = -1, .offset = 0, .want = 0x81},
      {.name = "line 65", .x = 0, .y = 65, .c = 3, .offset = 1064, .want = 0x01},
  };
  for (const auto& tc : cases) {
    s->Clear(0);
    s->Plot(tc.x, tc.y, tc.c);
    EXPECT_EQ(Word(tc.offset), tc.want) << tc.name;
  }
}

TEST_F(HGRTest, ColourFourClearsDotAndSetsPaletteOfByte) {
  s->Clear(0x7F);
  s->Plot(3, 0, 4);
  // Dot 3 goes out and bit 7 comes on: 0x7F becomes 0xF7, which moves the other six dots to the
  // second palette as well.
  EXPECT_EQ(Word(0), 0x80u | (0x7F & ~0x08u));
}

TEST_F(HGRTest, PlotOutsideTheScreenChangesNothing) {
  s->Clear(0);
  for (auto [x, y] : {std::pair{280, 5}, {286, 5}, {-1, 0}, {-7, 3}, {0, 192}, {0, -1}, {100000, 100}})
    s->Plot(x, y, 7);
  for (int o = 0; o < 8192; o++) ASSERT_EQ(Word(o), 0u) << "offset " << o;
}

TEST_F(HGRTest, ScanLineColours) {
  settings::DHGRMono = false;
  struct Case {
    const char* name;
    uint64_t first;
    std::vector<int> want;  // colours of x 0, 1, 2, ...
  };
  // A dot with a lit neighbour is white, and an unlit dot between two lit ones takes their colour,
  // as in 0x05.
  const Case cases[] = {
      {.name = "one dot even x", .first = 0x01, .want = {2, 0}},
      {.name = "palette bit", .first = 0x81, .want = {6, 0}},
      {.name = "two dots are white", .first = 0x03, .want = {7, 7, 0}},
      {.name = "gap filled", .first = 0x05, .want = {2, 2, 2, 0}},
      {.name = "odd dot", .first = 0x02, .want = {0, 1, 0}},
  };
  for (const auto& tc : cases) {
    std::vector<uint64_t> line(40, 0);
    line[0] = tc.first;
    auto colours = s->ColorsForScanLine(line);
    ASSERT_EQ(colours.size(), 280u);
    for (size_t x = 0; x < tc.want.size(); x++) EXPECT_EQ(colours[x], tc.want[x]) << tc.name << " x " << x;
  }
  std::vector<uint64_t> line(40, 0);
  line[39] = 0x60;  // dots 278 and 279
  auto colours = s->ColorsForScanLine(line);
  // The last dot has no right neighbour and must turn white by its left one alone.
  EXPECT_EQ(colours[279], 7);
  EXPECT_EQ(colours[278], 7);
  EXPECT_EQ(colours[277], 0);
}

TEST_F(HGRTest, MonochromeShowsLitDotsOnly) {
  settings::DHGRMono = true;
  std::vector<uint64_t> line(40, 0);
  // Dot 0 plus the palette bit, which must not show up as a dot.
  line[0] = 0x81;
  auto colours = s->ColorsForScanLine(line);
  settings::DHGRMono = false;
  EXPECT_EQ(colours[0], 15);
  for (int x = 1; x < 7; x++) EXPECT_EQ(colours[x], 0);
}

TEST_F(HGRTest, ColorAtReadsTheLine) {
  s->Clear(0);
  s->Plot(100, 70, 3);
  s->Plot(101, 70, 3);
  // Plotted as 3 but read as 7, because two adjacent dots read as white 7.
  EXPECT_EQ(s->ColorAt(100, 70), 7);
  EXPECT_EQ(s->ColorAt(102, 70), 0);
  EXPECT_EQ(s->ColorAt(280, 70), 0);
  EXPECT_EQ(s->ColorAt(-1, 70), 0);
}

TEST_F(HGRTest, OffsetsAndLines) {
  EXPECT_EQ(s->XYToOffset(123, 65), 1064);
  EXPECT_EQ(s->OffsetToScanline(1064), 65);
  for (int y = 0; y < 192; y++) ASSERT_EQ(s->OffsetToScanline(s->XYToOffset(0, y)), y);
}

TEST_F(HGRTest, ClearWritesEveryWordFillOnlyTheLines) {
  s->Clear(0x55);
  for (int o = 0; o < 8192; o++) ASSERT_EQ(Word(o), 0x55u);
  s->Fill(3);
  EXPECT_EQ(Word(0), 0x7Fu);
  // Three lines of 40 words fill 0 to 119 of each 128, leaving the last eight unused.
  EXPECT_EQ(Word(120), 0x55u);  // outside every line
  for (int y = 0; y < 192; y++)
    for (int x = 0; x < 280; x++) ASSERT_TRUE(s->PixelAt(x, y));
  s->Fill(1);
  // Odd x are bits 1, 3 and 5 of word 0, but bits 0, 2, 4 and 6 of word 1, which starts at x 7.
  EXPECT_EQ(Word(0), 0x2Au);
  EXPECT_EQ(Word(1), 0x55u);
}

TEST_F(HGRTest, FillMatchesPlottingEveryDot) {
  Block other(8192);
  auto t = NewHGRScreen(other.block);
  for (int c = 0; c < 8; c++) {
    s->Clear(0x33);
    t->Clear(0x33);
    s->Fill(c);
    for (int y = 0; y < 192; y++)
      for (int x = 0; x < 280; x++) t->Plot(x, y, c);
    // Compares the whole block, so Fill must also leave the words between the lines as they were.
    for (int o = 0; o < 8192; o++) ASSERT_EQ(Word(o), other.block.Read(o)) << "colour " << c << " offset " << o;
  }
}

TEST_F(HGRTest, PixelBitsLeaveTheRestAlone) {
  s->Clear(0x80);
  s->SetPixelAt(2, 0);
  EXPECT_EQ(Word(0), 0x84u);
  EXPECT_TRUE(s->PixelAt(2, 0));
  s->ClearPixelAt(2, 0);
  EXPECT_EQ(Word(0), 0x80u);
}

TEST(HGRScreen, SmallBlockPanics) {
  Block b(100);
  try {
    NewHGRScreen(b.block);
    FAIL() << "no panic";
  } catch (const Panic& p) {
    EXPECT_STREQ(p.what(), "bad hgr buffer - got 100 bytes");
  }
}

TEST_F(HGRTest, PokeStampsLinesThatSettleAfterFiveMilliseconds) {
  StepClock clock{1'000'000'000};
  // Set before the first Poke, so that the time stamps come from the clock this test moves by
  // hand.
  s->SetClock(clock);
  s->Poke(1064, 0x11, false);
  s->Poke(120, 0x22, false);  // outside the lines: the last third
  // Past the end of the block; no line is reported for it.
  s->Poke(9000, 0x33, false);
  s->Poke(2, 0x44, true);
  EXPECT_EQ(Word(1064), 0x11u);
  EXPECT_EQ(Word(2), 0x44u);
  EXPECT_EQ(s->GetScanLineChange().second, -1);
  // Nanoseconds, one more than five milliseconds.
  clock.now += 5'000'001;
  auto [words, line] = s->GetScanLineChange();
  EXPECT_EQ(line, 65);
  ASSERT_EQ(words.size(), 40u);
  EXPECT_EQ(words[0], 0x11u);
  EXPECT_EQ(s->GetScanLineChange().second, 128);
  EXPECT_EQ(s->GetScanLineChange().second, -1);
}

TEST_F(HGRTest, HLineDrawsWithPlot) {
  s->Clear(0);
  s->HLine(0, 0, 3, 0, 3);
  // Drawing lights one dot beyond the end point, so the line from 0 to 3 reaches x 4.
  for (int x = 0; x <= 4; x++) EXPECT_TRUE(s->PixelAt(x, 0)) << x;
  EXPECT_FALSE(s->PixelAt(5, 0));
  // A line to the last column stays on its own line.
  s->Clear(0);
  s->HLine(270, 5, 279, 5, 7);
  EXPECT_EQ(Word(HGRLineStart(69)), 0u);
}

}  // namespace
}  // namespace kestrodyn::hires
