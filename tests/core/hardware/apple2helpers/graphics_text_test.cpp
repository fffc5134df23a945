/*
 * Checks text drawn as dots on the graphics screens. A mode word selects the screen, and a pen
 * kept per slot holds the colour, dot size and position; drawing starts at the pen and moves it
 * down a line. The expected dots come from the font's own glyph points shifted to the pen, so the
 * tests compare complete sets of lit dots or single dots of a glyph. The mode has to be set before
 * the screen is cleared and drawn on.
 */
#include "core/hardware/apple2helpers/graphics_text.h"

#include <gtest/gtest.h>

#include <set>

#include "core/hires/dhgr_screen.h"
#include "core/hires/hgr_screen.h"
#include "core/types/layer_record_mapped.h"
#include "slot_host.h"
#include "video/font/decal_font.h"

namespace kestrodyn::apple2helpers {
namespace {

using testing::HelperTest;
using Dots = std::set<std::pair<int, int>>;

// The pens outlive the fixture, so slot 0's is put back to its defaults both before and after each
// test.
struct GraphicsTextTest : HelperTest {
  GraphicsTextTest() { SetPixelTextPen(0, PixelTextPen{}); }
  ~GraphicsTextTest() override { SetPixelTextPen(0, PixelTextPen{}); }
  void Mode(int word) {
    // The word is only stored here; the screen mode changes when the next call reads it back.
    ent().SetMemory(int64_t{0xFCFF}, static_cast<uint64_t>(word));
    RestoreSoftSwitches(ent());
  }
  Dots Glyph(char32_t c, int x, int y) {
    Dots d;
    for (auto p : LoadNormalFontGlyphs()->GlyphsN.at(static_cast<int32_t>(c))) d.insert({x + p.X, y + p.Y});
    return d;
  }
  // Collects every lit dot of the 280 by 192 page, so stray dots fail a comparison just as missing
  // ones do.
  Dots Lit(hires::HGRScreen& s) {
    Dots d;
    for (int y = 0; y < 192; y++)
      for (int x = 0; x < 280; x++)
        if (s.PixelAt(x, y)) d.insert({x, y});
    return d;
  }
};

TEST_F(GraphicsTextTest, OneLetterOnHires) {
  Mode(0x0A);
  auto& s = dynamic_cast<hires::HGRScreen&>(*GETGFX(ent(), "HGR1")->HControl);
  s.Clear(0);
  DrawGraphicsText(ent(), "A");
  EXPECT_EQ(Lit(s), Glyph('A', 1, 1));
  EXPECT_EQ(s.ColorAt(4, 1), 7) << "colour 3 is white";
  // One line is 8 rows at the default size: the pen moves from row 1 to row 9.
  EXPECT_EQ(GetPixelTextPen(0).Y, 9);
  EXPECT_EQ(GetPixelTextPen(1).Y, 1) << "each slot has its own pen";
}

TEST_F(GraphicsTextTest, LinesAndClipping) {
  Mode(0x0A);
  auto& s = dynamic_cast<hires::HGRScreen&>(*GETGFX(ent(), "HGR1")->HControl);
  s.Clear(0);
  // Only columns 276 to 279 are left on the screen, so the wanted sets below drop every dot from
  // 280 on instead of wrapping it.
  SetPixelTextPen(0, PixelTextPen{.X = 276, .Y = 1});
  DrawGraphicsText(ent(), "H\rI");
  Dots want;
  for (auto d : Glyph('H', 276, 1))
    if (d.first < 280) want.insert(d);
  for (auto d : Glyph('I', 276, 9))
    if (d.first < 280) want.insert(d);
  EXPECT_EQ(Lit(s), want);
  // Two lines of 8 rows from row 1 end at 17. The column stays 276 because the carriage return
  // goes back to the pen's own start, not to the screen's edge.
  EXPECT_EQ(GetPixelTextPen(0).Y, 17);
  EXPECT_EQ(GetPixelTextPen(0).X, 276);
}

TEST_F(GraphicsTextTest, ColourByMode) {
  Mode(0x08);  // lo-res
  SetPixelTextPen(0, PixelTextPen{.Color = 9});
  DrawGraphicsText(ent(), "I");
  // The set is sorted by column and then by row, so this is the topmost dot of the glyph's
  // leftmost column.
  const auto dot = *Glyph('I', 1, 1).begin();
  EXPECT_EQ(LOGRGet40(ent(), static_cast<uint64_t>(dot.first), static_cast<uint64_t>(dot.second)), 9u);
  Mode(0x0A);
  auto& s = dynamic_cast<hires::HGRScreen&>(*GETGFX(ent(), "HGR1")->HControl);
  s.Clear(0);
  SetPixelTextPen(0, PixelTextPen{.Color = 9});
  DrawGraphicsText(ent(), "I");
  // Colour 1 lights only odd columns.
  for (auto [x, y] : Lit(s)) EXPECT_EQ(x % 2, 1) << x << "," << y;
  // Without this the loop above would pass on an empty screen.
  EXPECT_FALSE(Lit(s).empty());
}

TEST_F(GraphicsTextTest, DoubleHiresPaintsGroups) {
  Mode(0x1A);
  auto& d = dynamic_cast<hires::DHGRScreen&>(*GETGFX(ent(), "DHR1")->HControl);
  d.Clear(0);
  SetPixelTextPen(0, PixelTextPen{.Color = 15, .X = 4});
  DrawGraphicsText(ent(), "I");
  const auto dot = *Glyph('I', 4, 1).begin();
  // A single glyph dot lights its whole group of four: a dot at column 5, for example, is in group
  // 1 and lights 4 to 7.
  const int g = dot.first / 4;
  for (int x = 4 * g; x < 4 * g + 4; x++) EXPECT_TRUE(d.PixelAt(x, dot.second)) << x;
}

TEST_F(GraphicsTextTest, TextModeAndHugeDotsChangeLittle) {
  Mode(0x00);
  // With the vector layer off as well, text mode has no graphics to draw on, so the pen must stay
  // where it was.
  GETGFX(ent(), "VCTR")->SetActive(false);
  DrawGraphicsText(ent(), "A");
  EXPECT_EQ(GetPixelTextPen(0).Y, 1);
  Mode(0x0A);
  // Eight rows of 2^30 exceed a 32-bit int, so the pen's next row must be computed wider and then
  // limited.
  SetPixelTextPen(0, PixelTextPen{.Width = 1 << 30, .Height = 1 << 30});
  DrawGraphicsText(ent(), "A");  // ends: each dot is cut to the screen before it is drawn
  EXPECT_EQ(GetPixelTextPen(0).Y, INT32_MAX) << "the next line's row, 1 + 8 * 2^30, saturated";
}

}  // namespace
}  // namespace kestrodyn::apple2helpers
