/*
 * Checks pixel operations on images a few pixels wide: tinted copies, filling, clipped drawing,
 * drawing a window of a source, and conversion to RGBA. Where position matters, the source comes
 * from Numbered, whose pixels carry their own coordinates, so a pixel taken from the wrong place
 * shows by its value.
 */
#include "accelimage/accel.h"

#include <gtest/gtest.h>

namespace kestrodyn::accelimage {
namespace {

// Pixel (x, y) holds (x, y, 10 * x + y, alpha).
RGBAImage Numbered(int w, int h, uint8_t alpha = 255) {
  RGBAImage im({0, 0, w, h});
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) im.Set(x, y, {uint8_t(x), uint8_t(y), uint8_t(10 * x + y), alpha});
  return im;
}

TEST(TintedVariant, ScalesBytesAndServesOneCopyPerColour) {
  RGBAImage src({0, 0, 1, 1});
  src.Set(0, 0, {200, 100, 50, 255});
  const RGBAImage* a = GetTintedVariant(&src, {128, 255, 0, 255});
  ASSERT_NE(a, nullptr);
  // Each channel is multiplied by the tint and divided by 255: 200 * 128 / 255 gives 100, 100 *
  // 255 / 255 stays 100, and 50 * 0 gives 0.
  EXPECT_EQ(a->At(0, 0), (Color{100, 100, 0, 255}));
  EXPECT_EQ(GetTintedVariant(&src, {128, 255, 0, 255}), a);
  const RGBAImage* b = GetTintedVariant(&src, {255, 255, 255, 128});
  EXPECT_NE(b, a);
  EXPECT_EQ(b->At(0, 0), (Color{200, 100, 50, 128}));
  EXPECT_EQ(GetTintedVariant(nullptr, {1, 2, 3, 4}), nullptr);
}

TEST(TintedVariant, DiesWithItsSourceAndIsNotCopied) {
  // A freed image's address must never serve another image's copy: the variants belong to
  // their source, so a new image at the same address starts without any.
  for (int round = 0; round < 2; ++round) {
    // Each round frees its image, so the second may well get the first one's address. It must then
    // read 40, not a leftover 200.
    auto img = std::make_unique<RGBAImage>(Rect{0, 0, 1, 1});
    img->Set(0, 0, {uint8_t(round ? 40 : 200), 0, 0, 255});
    EXPECT_EQ(GetTintedVariant(img.get(), {255, 255, 255, 255})->At(0, 0).R, round ? 40 : 200);
  }
  RGBAImage a({0, 0, 1, 1});
  a.Set(0, 0, {10, 0, 0, 255});
  // The variant is made before the copy, so if b took it over, the last check would read 10
  // instead of 20.
  GetTintedVariant(&a, {255, 255, 255, 255});
  RGBAImage b = a;
  b.Set(0, 0, {20, 0, 0, 255});
  EXPECT_EQ(GetTintedVariant(&b, {255, 255, 255, 255})->At(0, 0).R, 20);
}

TEST(FillRGBA, ClipsToTheImage) {
  struct Case {
    const char* name;
    Rect r;
    int filled;
  };
  // The right and bottom edges are exclusive: {1, 1, 3, 3} covers 2 x 2 pixels, and {-5, -5, 1, 1}
  // leaves only pixel (0, 0) inside.
  const Case cases[] = {
      {.name = "inside", .r = {1, 1, 3, 3}, .filled = 4},
      {.name = "past right and bottom", .r = {2, 2, 10, 10}, .filled = 4},
      {.name = "above and left", .r = {-5, -5, 1, 1}, .filled = 1},
      {.name = "wholly outside", .r = {5, 5, 9, 9}, .filled = 0},
  };
  for (const Case& c : cases) {
    RGBAImage im({0, 0, 4, 4});
    FillRGBA(im, c.r, {1, 2, 3, 4});
    int n = 0;
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) n += im.At(x, y) == Color{1, 2, 3, 4};
    EXPECT_EQ(n, c.filled) << c.name;
  }
}

TEST(DrawImageRGBA, ClipsOnEverySideAndSkipsTheCutOffSourcePart) {
  struct Case {
    const char* name;
    Point p;
    Point destFirst = {};  // first destination pixel written
    Point srcFirst = {};   // the source pixel it receives
    int written = 0;
  };
  // At (-2, -3) the 4 x 4 source loses two columns and three rows, so 2 x 1 pixels remain and
  // source (2, 3) lands on (0, 0).
  const Case cases[] = {
      {.name = "inside", .p = {2, 2}, .destFirst = {2, 2}, .srcFirst = {0, 0}, .written = 16},
      {.name = "cut at right and bottom", .p = {6, 6}, .destFirst = {6, 6}, .srcFirst = {0, 0}, .written = 4},
      {.name = "cut at left and top", .p = {-2, -3}, .destFirst = {0, 0}, .srcFirst = {2, 3}, .written = 2},
      {.name = "wholly outside", .p = {-4, 0}, .written = 0},
  };
  const RGBAImage src = Numbered(4, 4, 200);
  for (const Case& c : cases) {
    // Mode 1 draws with a white tint and threshold 0, which must match the plain copy of mode 0.
    for (int mode = 0; mode < 2; ++mode) {
      RGBAImage dest({0, 0, 8, 8});
      if (mode == 0) DrawImageRGBA(dest, c.p, src);
      else DrawImageRGBATintAlpha(dest, c.p, src, {255, 255, 255, 255}, 0);
      int n = 0;
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) n += dest.At(x, y).A != 0;
      EXPECT_EQ(n, c.written) << c.name << " mode " << mode;
      if (c.written > 0) {
        const Color want = src.At(c.srcFirst.X, c.srcFirst.Y);
        EXPECT_EQ(dest.At(c.destFirst.X, c.destFirst.Y), want) << c.name << " mode " << mode;
      }
    }
  }
}

TEST(DrawImageRGBAOffset, WindowOfTheSourceFillsTheRect) {
  const RGBAImage src = Numbered(8, 8);
  RGBAImage dest({0, 0, 4, 4});
  DrawImageRGBAOffset(dest, {1, 1, 3, 3}, src, {5, 6});
  EXPECT_EQ(dest.At(1, 1), src.At(5, 6));
  EXPECT_EQ(dest.At(2, 2), src.At(6, 7));
  EXPECT_EQ(dest.At(0, 0).A, 0);
  // Starting above and left of dest skips the matching part of the window.
  RGBAImage d2({0, 0, 4, 4});
  // The corner (-1, -2) pairs with source (3, 3), so destination (0, 0), one right and two down,
  // gets source (4, 5).
  DrawImageRGBAOffset(d2, {-1, -2, 2, 2}, src, {3, 3});
  EXPECT_EQ(d2.At(0, 0), src.At(4, 5));
  // A window running off the source reads nothing outside it.
  RGBAImage d3({0, 0, 4, 4});
  DrawImageRGBAOffset(d3, {0, 0, 4, 4}, src, {6, 6});
  EXPECT_EQ(d3.At(1, 1), src.At(7, 7));
  // This pixel would need source (8, 8), just past the 8 x 8 image, so it stays clear.
  EXPECT_EQ(d3.At(2, 2).A, 0);
}

TEST(DrawImageRGBATintAlpha, ThresholdAndTint) {
  RGBAImage src({0, 0, 2, 1});
  src.Set(0, 0, {200, 200, 200, 127});
  src.Set(1, 0, {200, 100, 50, 128});
  RGBAImage dest({0, 0, 2, 1});
  FillRGBA(dest, dest.Bounds(), {9, 9, 9, 9});
  // The threshold itself is drawn: alpha 127 leaves the old 9s, while alpha 128 replaces them
  // without blending.
  DrawImageRGBATintAlpha(dest, {0, 0}, src, {128, 255, 0, 255}, 128);
  EXPECT_EQ(dest.At(0, 0), (Color{9, 9, 9, 9}));
  EXPECT_EQ(dest.At(1, 0), (Color{100, 100, 0, 128}));
  RGBAImage opaque({0, 0, 2, 1});
  DrawImageRGBATintAlpha(opaque, {0, 0}, src, {255, 255, 255, 255}, 255);
  EXPECT_EQ(opaque.At(1, 0).A, 0);
}

// Its bounds do not start at the origin, so a conversion that ignored the offset would show. At
// (2, 3) the value is 16 * 2 + 3 = 35, and two pixels of four bytes give the stride of 8.
class Gray final : public Image {
 public:
  Rect Bounds() const override { return {1, 2, 3, 4}; }
  Color At(int x, int y) const override {
    const uint8_t v = uint8_t(16 * x + y);
    return {v, v, v, 255};
  }
};

TEST(ImageRGBA, PassesRGBAThroughAndConvertsOthers) {
  auto rgba = std::make_shared<RGBAImage>(Rect{0, 0, 2, 2});
  EXPECT_EQ(ImageRGBA(rgba).get(), rgba.get());
  auto conv = ImageRGBA(std::make_shared<Gray>());
  ASSERT_NE(conv, nullptr);
  EXPECT_EQ(conv->Bounds(), (Rect{1, 2, 3, 4}));
  EXPECT_EQ(conv->At(2, 3), (Color{35, 35, 35, 255}));
  EXPECT_EQ(conv->Stride, 8);
}

}  // namespace
}  // namespace kestrodyn::accelimage
