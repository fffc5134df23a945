#include "video/font/decal_font.h"

#include <gtest/gtest.h>

namespace kestrodyn::font {
namespace {

std::shared_ptr<DecalFont> SystemFont() {
  static auto font = NewDecalFont({{32, 288, "fonts/Zu21Normal_0.png"}, {1056, 1536, "fonts/Zu21Alt_0.png"}}, 1, 1, 7,
                                  8, 1, 0);
  EXPECT_TRUE(font.Ok()) << font.Err().Text();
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
  EXPECT_EQ(a.size() + f->GlyphsI.at('A').size(), 56u);
  for (size_t i = 0; i < a.size(); i++) {
    EXPECT_TRUE(a[i].X >= 0 && a[i].X < 7 && a[i].Y >= 0 && a[i].Y < 8);
    if (i > 0) {
      EXPECT_TRUE(a[i - 1].Y < a[i].Y || (a[i - 1].Y == a[i].Y && a[i - 1].X < a[i].X)) << "row order";
    }
  }
  // The alternate sheet carries the letters at 0x400 above, and a solid block.
  EXPECT_EQ(f->GlyphsN.at(0x441), a);
  EXPECT_EQ(f->GlyphsN.at(0x47E).size(), 56u);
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

uint32_t Crc(const std::vector<uint8_t>& b, size_t from) {
  uint32_t c = 0xFFFFFFFF;
  for (size_t i = from; i < b.size(); i++) {
    c ^= b[i];
    for (int k = 0; k < 8; k++) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  return ~c;
}

void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
}

TEST(DecodePNG, RefusesHugeOrBrokenPictures) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Put32(png, 13);
  const size_t chunk = png.size();
  png.insert(png.end(), {'I', 'H', 'D', 'R'});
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

TEST(HighChar2Unicode, Table) {
  EXPECT_EQ(HighChar2Unicode(0x421), U'\x2592');
  EXPECT_EQ(HighChar2Unicode(0x422), U'\x2592');
  EXPECT_EQ(HighChar2Unicode(0x404), U'\x2594');
  EXPECT_EQ(HighChar2Unicode(0x405), U'\x2594');
  EXPECT_EQ(HighChar2Unicode(12345), U'\x25FD');
}

}  // namespace
}  // namespace kestrodyn::font
