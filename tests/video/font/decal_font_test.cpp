/*
 * Follows text glyphs from PNG sheets to finished images. Sheets are decoded and cut into cells of
 * 7 x 8 dots, kept as point lists with the set dots in GlyphsN and the others in GlyphsI. A font
 * from LoadNormalFont stamps an image per code, size and inversion when Glyph first asks for it,
 * and then keeps it. Small helpers assemble PNG files byte by byte, so the decoder can be given
 * faults with valid checksums. The remaining tests pin down resizing, the built-in pictures and
 * the table for high codes.
 */
#include "support/assert_ok.h"
#include "video/font/decal_font.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace kestrodyn::font {
namespace {

// The static loads the sheets once, at the first call, and later calls share the font. A failed
// load gives null, so callers have to check before they use it.
std::shared_ptr<DecalFont> SystemFont() {
  static auto font = NewDecalFont({{32, 288, "fonts/Zu21Normal_0.png"}, {1056, 1536, "fonts/Zu21Alt_0.png"}}, 1, 1, 7,
                                  8, 1, 0);
  EXPECT_OK(font);
  return font.Ok() ? *font : nullptr;
}

TEST(DecalFont, PointLists) {
  auto f = SystemFont();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->TextWidth, 7);
  EXPECT_EQ(f->TextHeight, 8);
  EXPECT_TRUE(f->GlyphsN.at(32).empty());
  EXPECT_EQ(f->GlyphsI.at(32).size(), 56u);
  const auto& a = f->GlyphsN.at('A');
  ASSERT_FALSE(a.empty());
  // Each of the 7 x 8 = 56 dots belongs to exactly one of the two lists, which is also why the
  // inverse of the blank at 32 has all 56.
  EXPECT_EQ(a.size() + f->GlyphsI.at('A').size(), 56u);
  for (size_t i = 0; i < a.size(); i++) {
    EXPECT_TRUE(a[i].X >= 0 && a[i].X < 7 && a[i].Y >= 0 && a[i].Y < 8);
    // The order is strict, row by row and then by column, so a repeated point would fail here too.
    if (i > 0) {
      EXPECT_TRUE(a[i - 1].Y < a[i].Y || (a[i - 1].Y == a[i].Y && a[i - 1].X < a[i].X)) << "row order";
    }
  }
  // The alternate sheet carries the letters at 0x400 above, but the volume bar's two cells are its own: a solid
  // block, and for an empty cell a band across the whole width, not the letter C.
  EXPECT_EQ(f->GlyphsN.at(0x441), a);
  EXPECT_EQ(f->GlyphsN.at(0x47E).size(), 56u);
  const auto& empty = f->GlyphsN.at(0x443);
  EXPECT_NE(empty, f->GlyphsN.at('C'));
  std::set<int> columns;
  for (const auto& p : empty) columns.insert(p.X);
  EXPECT_EQ(columns.size(), 7u);
  // These codes lie just past the first sheet's last code 288, just before the second's first code
  // 1056 and just past its last, 1536.
  for (int code : {289, 1055, 1537}) {
    EXPECT_FALSE(f->GlyphsN.count(code)) << code;
    EXPECT_FALSE(f->GlyphsI.count(code)) << code;
  }
}

TEST(DecalFont, MissingSheet) {
  auto f = NewDecalFont({{32, 40, "fonts/none.png"}}, 1, 1, 7, 8, 1, 0);
  ASSERT_FALSE(f.Ok());
  EXPECT_EQ(f.Err().Text().rfind("Unable to load image buffer from fonts/none.png: ", 0), 0u) << f.Err().Text();
}

// This is the bitwise CRC-32 that PNG uses, where 0u - (c & 1) is a mask of all ones if the low
// bit is set. The from argument skips the signature, earlier chunks and the length field, because
// a PNG checksum covers only a chunk's type and data.
uint32_t Crc(const std::vector<uint8_t>& b, size_t from) {
  uint32_t c = 0xFFFFFFFF;
  for (size_t i = from; i < b.size(); i++) {
    c ^= b[i];
    for (int k = 0; k < 8; k++) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  return ~c;
}

// PNG stores its numbers with the highest byte first.
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
}

TEST(DecodePNG, RefusesHugeOrBrokenPictures) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Put32(png, 13);
  const size_t chunk = png.size();
  png.insert(png.end(), {'I', 'H', 'D', 'R'});
  // The header is valid but states 9000 x 9000, which at four bytes a pixel would be 324,000,000
  // bytes. No pixel data follows, so the message about size has to come from the header alone.
  Put32(png, 9000);
  Put32(png, 9000);
  png.insert(png.end(), {8, 6, 0, 0, 0});
  Put32(png, Crc(png, chunk));
  auto r = DecodePNG(png);
  ASSERT_FALSE(r.Ok());
  EXPECT_NE(r.Err().Text().find("larger"), std::string::npos) << r.Err().Text();
  EXPECT_FALSE(DecodePNG(std::vector<uint8_t>{1, 2, 3}).Ok());
  EXPECT_FALSE(DecodePNG({}).Ok());
}

// A PNG of chunks: type, data and the length it states (that of the data unless given).
struct Chunk {
  const char* type;
  std::vector<uint8_t> data = {};
  // A 64-bit type leaves room for -1 as "not given" beside lengths such as 0x80000000, which do
  // not fit a signed 32-bit number.
  int64_t stated = -1;
};
std::vector<uint8_t> Png(const std::vector<Chunk>& chunks) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (const Chunk& c : chunks) {
    Put32(png, static_cast<uint32_t>(c.stated >= 0 ? c.stated : static_cast<int64_t>(c.data.size())));
    const size_t at = png.size();
    // Exactly four characters are copied, without the string's closing zero.
    png.insert(png.end(), c.type, c.type + 4);
    png.insert(png.end(), c.data.begin(), c.data.end());
    Put32(png, Crc(png, at));
  }
  return png;
}

TEST(DecodePNG, RefusesChunksTheDecoderCannotTake) {
  const Chunk header{"IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 0, 0, 0, 0}};  // 1 x 1, 8-bit grey
  // One row: filter 0 and a grey of 0x80, stored uncompressed.
  const Chunk pixels{"IDAT", {0x78, 0x01, 0x01, 0x02, 0x00, 0xFD, 0xFF, 0x00, 0x80, 0x00, 0x82, 0x00, 0x81}};
  const Chunk end{"IEND"};
  // The good file comes first to show that Png builds something the decoder accepts, so the
  // refusals below are due to their one changed chunk. Its grey value is spread over red, green
  // and blue with full alpha.
  auto good = DecodePNG(Png({header, pixels, end}));
  ASSERT_OK(good);
  EXPECT_EQ(good->RGBA, (std::vector<uint8_t>{0x80, 0x80, 0x80, 0xFF}));
  const struct {
    const char* name;
    std::vector<Chunk> chunks;
  } cases[] = {
      {.name = "an IDAT longer than the decoder counts", .chunks = {header, {"IDAT", {}, 0x80000000}, end}},
      {.name = "an empty IDAT", .chunks = {header, {"IDAT"}, pixels, end}},
      // The decoder would make a buffer of the stated size first.
      {.name = "an IDAT longer than the file", .chunks = {header, {"IDAT", {0x78}, 1 << 30}, end}},
  };
  for (const auto& c : cases) {
    auto r = DecodePNG(Png(c.chunks));
    ASSERT_FALSE(r.Ok()) << c.name;
    EXPECT_EQ(r.Err().Text().rfind("image: ", 0), 0u) << c.name << ": " << r.Err().Text();
  }
}

TEST(DecalFont, ImageModeStampsTheDotAtEverySetDot) {
  auto points = SystemFont();
  auto f = LoadNormalFont();
  ASSERT_OK(f);
  const DecalFont& font = **f;
  for (int s : {1, 2, 4, 8}) {
    const auto* g = font.Glyph(false, s, 'A');
    ASSERT_NE(g, nullptr) << s;
    // A dot is twice as wide as it is high: 2s x s pixels, so 7 x 8 dots make 14s x 8s, or 28 x 16
    // at size 2.
    EXPECT_EQ(g->Width(), 14 * s);
    EXPECT_EQ(g->Height(), 8 * s);
  }
  EXPECT_EQ(font.Tex.at(2).Width(), 4);
  EXPECT_EQ(font.Tex.at(2).Height(), 2);
  EXPECT_EQ(font.Tex.at(1).Width(), 2);
  EXPECT_EQ(font.Tex.at(1).Height(), 1);
  // Size 2: each set dot of the sheet is a 4 x 2 copy of the glow dot; the inverse image has the others.
  const auto* n = font.Glyph(false, 2, 'A');
  const auto* inv = font.Glyph(true, 2, 'A');
  ASSERT_TRUE(n && inv);
  std::set<std::pair<int, int>> set;
  for (const DecalPoint& p : points->GlyphsN.at('A')) set.insert({p.X, p.Y});
  for (int r = 0; r < 8; r++)
    for (int c = 0; c < 7; c++) {
      const bool dot = set.count({c, r}) > 0;
      // One pixel inside each dot is read: dot (3, 2) covers x 12 to 15 and y 4 to 5, and the
      // sample is (13, 5). The glow is not fully opaque everywhere, so half alpha decides whether
      // a dot is set.
      EXPECT_EQ(n->At(c * 4 + 1, r * 2 + 1).A >= 128, dot) << c << "," << r;
      EXPECT_EQ(inv->At(c * 4 + 1, r * 2 + 1).A >= 128, !dot) << c << "," << r;
    }
  // A code outside both sheets and a size that is not offered both give null instead of a
  // substitute image.
  EXPECT_EQ(font.Glyph(false, 2, 289), nullptr);
  EXPECT_EQ(font.Glyph(false, 3, 'A'), nullptr);
  EXPECT_NE(font.Glyph(false, 2, 0x441), nullptr);
}

// A screen shows a few codes at one size: nothing is stamped before it is asked for, and each image once, however
// many tasks ask at the same time.
TEST(DecalFont, GlyphImagesAreStampedOnceAtTheirFirstUse) {
  auto f = LoadNormalFont();
  ASSERT_OK(f);
  const DecalFont& font = **f;
  EXPECT_EQ(font.GlyphsMade(), 0u);
  std::vector<const accelimage::RGBAImage*> seen(8);
  {
    // The threads are joined when this vector leaves its block, so seen is complete before it is
    // read. Each thread writes its own element; even ones ask for the plain image and odd ones for
    // the inverse.
    std::vector<std::jthread> askers;
    for (size_t i = 0; i < seen.size(); i++) askers.emplace_back([&, i] { seen[i] = font.Glyph(i % 2 == 1, 4, 'Q'); });
  }
  for (size_t i = 2; i < seen.size(); i++) EXPECT_EQ(seen[i], seen[i % 2]) << i;
  EXPECT_NE(seen[0], seen[1]);
  EXPECT_EQ(font.GlyphsMade(), 2u);
  EXPECT_EQ(font.Glyph(false, 4, 'Q'), seen[0]);
  EXPECT_NE(font.Glyph(false, 8, 'Q'), nullptr);
  EXPECT_NE(font.Glyph(false, 1, 1536), nullptr);  // the second sheet's last code
  // The repeated request for size 4 added nothing; the two new images are the one at size 8 and
  // the one from the second sheet.
  EXPECT_EQ(font.GlyphsMade(), 4u);
}

TEST(ResizeLanczos3, KeepsFlatPicturesFlatAndSizesAtLeastOne) {
  Image flat{.W = 5, .H = 11, .RGBA = std::vector<uint8_t>(5 * 11 * 4, 200)};
  // The sizes cover shrinking both ways, growing in width only and growing both ways. A flat
  // picture stays flat only if the filter weights add up to one at the borders too; the tolerance
  // of 1 is for rounding.
  for (auto [w, h] : {std::pair{4, 2}, std::pair{16, 8}, std::pair{20, 40}}) {
    Image out = ResizeLanczos3(flat, w, h);
    ASSERT_EQ(out.W, w);
    ASSERT_EQ(out.H, h);
    for (uint8_t v : out.RGBA) EXPECT_NEAR(v, 200, 1);
  }
  Image tiny = ResizeLanczos3(flat, 0, -3);
  EXPECT_EQ(tiny.W, 1);
  EXPECT_EQ(tiny.H, 1);
  // A transparent half lends no colour: the opaque half stays pure red.
  Image half{.W = 4, .H = 1, .RGBA = {255, 0, 0, 255, 255, 0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0}};
  // Colours have to be weighted by alpha here, or the filter would mix green from the invisible
  // pixels into the red ones beside them.
  Image two = ResizeLanczos3(half, 2, 1);
  EXPECT_EQ(two.RGBA[0], 255);
  EXPECT_EQ(two.RGBA[1], 0);
}

TEST(BuiltInImages, SizesAndGlowRow) {
  auto glow = LoadPNG("images/pixel-glow-crop-sl.png");
  ASSERT_OK(glow);
  EXPECT_EQ(glow->W, 5);
  EXPECT_EQ(glow->H, 11);
  // Every fourth byte is an alpha value: these are the first and last pixels of row 0, and then
  // the first of row 1, at index 5 because the row is 5 wide.
  EXPECT_EQ(glow->RGBA[3], 0x77);
  EXPECT_EQ(glow->RGBA[4 * 4 + 3], 0x91);
  EXPECT_EQ(glow->RGBA[5 * 4 + 3], 0xFF);
  auto brick = LoadPNG("images/pixel-brick.png");
  ASSERT_OK(brick);
  EXPECT_EQ(brick->W, 11);
  EXPECT_EQ(brick->H, 20);
  for (const char* name : {"images/ledon.png", "images/vesksplash.png"}) EXPECT_OK(LoadPNG(name)) << name;
}

TEST(HighChar2Unicode, Table) {
  EXPECT_EQ(HighChar2Unicode(0x421), U'\x2592');
  EXPECT_EQ(HighChar2Unicode(0x422), U'\x2592');
  EXPECT_EQ(HighChar2Unicode(0x404), U'\x2594');
  EXPECT_EQ(HighChar2Unicode(0x405), U'\x2594');
  // A code without an entry of its own gets the white medium small square.
  EXPECT_EQ(HighChar2Unicode(12345), U'\x25FD');
}

}  // namespace
}  // namespace kestrodyn::font
