/*
 * Checks that pictures are decoded, scaled, dithered to a palette and drawn on a graphics page.
 * The tests build PNG bytes in memory, name the target page in ent().page before the call, and
 * read the result back from that page's screen. The last two tests go below the page and check the
 * dithering of a plain image and the spreading of a single error value.
 */
#include "core/hardware/apple2helpers/dither.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/hires/dhgr_screen.h"
#include "core/hires/hgr_screen.h"
#include "core/hires/indexed_video_buffer.h"
#include "core/types/layer_record_mapped.h"
#include "core/types/video_palette.h"
#include "slot_host.h"
#include "support/assert_ok.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace kestrodyn::apple2helpers {
namespace {

using testing::HelperTest;

// Encodes a w by h picture whose colours come from rgb(x, y) as 0xRRGGBB, with full alpha. Storing
// into a byte keeps the low 8 bits, so the shifts need no masks.
std::vector<uint8_t> Png(int w, int h, const std::function<uint32_t(int, int)>& rgb) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      const uint32_t c = rgb(x, y);
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = c >> 16, p[1] = c >> 8, p[2] = c, p[3] = 255;
    }
  std::vector<uint8_t> out;
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) {
        // The encoder takes a plain C function pointer, so the lambda can't capture and reaches
        // the output vector through the context pointer.
        auto* o = static_cast<std::vector<uint8_t>*>(ctx);
        o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
      },
      &out, w, h, 4, px.data(), w * 4);
  return out;
}

types::VideoColor Grey(uint8_t v) { return {.Red = v, .Green = v, .Blue = v, .Alpha = 255}; }

struct DitherTest : HelperTest {
  void UsePalette(const char* id, const std::vector<types::VideoColor>& colours) {
    auto layer = GETGFX(ent(), id);
    // The size is set before the colours so that every index written exists. An empty list leaves
    // a palette with no colours at all, which one test relies on.
    ASSERT_OK(layer->SetPaletteSize(colours.size()));
    for (size_t i = 0; i < colours.size(); i++) layer->SetPaletteColor(static_cast<int>(i), colours[i]);
  }
};

TEST_F(DitherTest, WhiteStaysWhite) {
  ent().page = "HGR1";
  auto& s = dynamic_cast<hires::HGRScreen&>(*GETGFX(ent(), "HGR1")->HControl);
  for (const DiffusionMatrix* m : {&FloydSteinberg(), &Atkinson(), &Stucki(), &JaJuNi(), &RedirEdiz(), &Burkes(),
                                   &Sierra3Row()}) {
    ASSERT_OK(HGRDither(ent(), Png(50, 40, [](int, int) { return 0xFFFFFF; }), 1, *m, false));
    // The source is only 50 by 40, yet the check spans the full width and reaches down to row 189,
    // so the picture must be scaled up to fill the page.
    for (int y = 0; y < 192; y += 7)
      for (int x = 0; x < 280; x++) ASSERT_EQ(s.ColorAt(x, y), 7) << x << "," << y;
  }
}

TEST_F(DitherTest, DoubleHiresIsScaledTo140Groups) {
  ent().page = "DHR1";
  auto& d = dynamic_cast<hires::DHGRScreen&>(*GETGFX(ent(), "DHR1")->HControl);
  // Entries 0 to 14 are all the same black, so the 0 expected below also shows that the first of
  // several equal colours wins.
  std::vector<types::VideoColor> colours(16, Grey(0));
  colours[15] = Grey(255);
  UsePalette("DHR1", colours);
  ASSERT_OK(HGRDither(ent(), Png(140, 192, [](int x, int) { return x < 70 ? 0xFFFFFF : 0; }), 1, Atkinson(), false));
  // Four dots form one colour group, 560 / 4 = 140, so picture column 69, the last white one,
  // covers dots 276 to 279 and column 70 begins at 280.
  EXPECT_EQ(d.ColorAt(4 * 69 + 3, 100), 15);
  EXPECT_EQ(d.ColorAt(4 * 70 + 3, 100), 0);
  EXPECT_EQ(d.ColorAt(3, 191), 15);
}

TEST_F(DitherTest, BayerNeverDarkens) {
  ent().page = "XGR1";
  UsePalette("XGR1", {Grey(0x80), Grey(0x88), Grey(0xFF)});
  auto& v = dynamic_cast<hires::IndexedVideoBuffer&>(*GETGFX(ent(), "XGR1")->HControl);
  ASSERT_OK(HGRDitherBayer4x4(ent(), Png(280, 192, [](int, int) { return 0x808080; }), 1, false));
  EXPECT_EQ(v.ColorAt(0, 0), 1) << "0x80 x (1 + 1/17) is 0x88";
  // Entry 2 is nearer than entry 1 once the raised grey passes the midpoint of 136 and 255, 195.5,
  // so this cell of the pattern must lift 128 much further than the first does.
  EXPECT_EQ(v.ColorAt(1, 0), 2);
}

TEST_F(DitherTest, BadPictureOrPaletteLeavesThePageCleared) {
  ent().page = "HGR1";
  auto& s = dynamic_cast<hires::HGRScreen&>(*GETGFX(ent(), "HGR1")->HControl);
  // The page is filled beforehand, so an unlit dot proves that it was cleared even though the
  // picture could not be decoded.
  s.Fill(3);
  EXPECT_FALSE(HGRDither(ent(), std::vector<uint8_t>{'n', 'o', 'p', 'e'}, 1, Atkinson(), false).Ok());
  EXPECT_FALSE(s.PixelAt(10, 10));
  s.Fill(3);
  UsePalette("HGR1", {});
  EXPECT_FALSE(HGRDitherBayer4x4(ent(), Png(2, 2, [](int, int) { return 0; }), 1, false).Ok());
  EXPECT_FALSE(s.PixelAt(10, 10));
}

TEST(DitherImage, GreyBecomesAMixAndEmptyPaletteFails) {
  types::VideoPalette bw({Grey(0), Grey(255)});
  font::Image grey{.W = 16, .H = 16, .RGBA = std::vector<uint8_t>(16 * 16 * 4, 0x80)};
  for (size_t i = 3; i < grey.RGBA.size(); i += 4) grey.RGBA[i] = 255;
  auto out = DitherImage(bw, grey, 1, FloydSteinberg(), false);
  ASSERT_OK(out);
  int white = 0;
  for (size_t i = 0; i < out->RGBA.size(); i += 4) white += out->RGBA[i] == 255;
  // Of 256 dots about half should turn white; the limits work out to more than 85 and fewer than
  // 170.
  EXPECT_GT(white, 256 / 3);
  EXPECT_LT(white, 2 * 256 / 3);
  types::VideoPalette empty;
  EXPECT_FALSE(DitherImage(empty, grey, 1, FloydSteinberg(), false).Ok());
}

TEST(Diffusion, ApplyStaysInside) {
  ColorChannel c(3, 3);
  // From the last corner every neighbour lies outside the 3 by 3 channel, so nothing is written.
  FloydSteinberg().Apply(c, 2, 2, 16);
  EXPECT_EQ(c.Data, std::vector<float>(9, 0));
  FloydSteinberg().Apply(c, 0, 0, 16);
  // An error of 16 splits into 7 right, 5 below and 1 diagonally. The remaining 3 would go to
  // column -1 and are dropped.
  EXPECT_EQ(c.Get(1, 0), 7);
  EXPECT_EQ(c.Get(0, 1), 5);
  EXPECT_EQ(c.Get(1, 1), 1);
  EXPECT_EQ(c.GetClamp(5, 5, 3, 9), 3);
}

}  // namespace
}  // namespace kestrodyn::apple2helpers
