/*
 * Checks a colour palette: indexed access, nearest-colour matching, dither tables, the byte form
 * and derived palettes. Matching remembers its answers in ECache or PCache, chosen by the flag
 * passed in, and dither tables are built on request and kept, so results can depend on earlier
 * calls.
 */
#include "core/types/video_palette.h"
#include "support/assert_ok.h"

#include <gtest/gtest.h>

namespace kestrodyn::types {
namespace {

const VideoColor kBlack{0, 0, 0, 255, 0};
const VideoColor kWhite{255, 255, 255, 255, 0};
const VideoColor kRed{255, 0, 0, 255, 0};

// Red equals the index, so a colour shows which entry it came from; past 255 the cast wraps.
VideoPalette Numbered(int n) {
  VideoPalette p;
  for (int i = 0; i < n; i++) p.Add({static_cast<uint8_t>(i), 0, 0, 255, 0});
  return p;
}

TEST(VideoPaletteTest, GetWrapsAndRefusesNegativeRemainders) {
  const VideoPalette p = Numbered(16);
  // The index is taken modulo the size: 17 gives 1 and -16 gives 0, but -1 keeps a remainder of -1
  // and yields nothing.
  EXPECT_EQ(p.Get(17)->Red, 1);
  EXPECT_EQ(p.Get(-16)->Red, 0);
  EXPECT_FALSE(p.Get(-1).has_value());
  EXPECT_FALSE(VideoPalette().Get(0).has_value());

  VideoPalette q = Numbered(2);
  // Unlike Get, SetColor does not wrap: an index outside the palette changes nothing.
  q.SetColor(1, kWhite);
  q.SetColor(2, kRed);
  q.SetColor(-1, kRed);
  EXPECT_EQ(q.Items, (std::vector<VideoColor>{{0, 0, 0, 255, 0}, kWhite}));
}

TEST(VideoPaletteTest, MatchesAndCachesPerKind) {
  VideoPalette p({kBlack, kRed, {128, 0, 0, 255, 0}});
  EXPECT_EQ(p.GetMatch(kRed, false), 1);
  EXPECT_EQ(p.ECache.size(), 1u);
  // A second call is answered from the cache, even after the colours change.
  p.SetColor(1, kBlack);
  EXPECT_EQ(p.GetMatch(kRed, false), 1);
  EXPECT_EQ(p.ECache.size(), 1u);
  // The same colour reported with 16-bit channels is another key, matched
  // against the palette as it is now.
  EXPECT_EQ(p.GetMatch(kRed.ToRGBA(), false), 2);
  EXPECT_EQ(p.ECache.size(), 2u);
  EXPECT_TRUE(p.PCache.empty());

  VideoPalette twins({kWhite, kWhite});
  // On a tie the first entry wins.
  EXPECT_EQ(twins.GetMatch(kWhite, true), 0);
  EXPECT_EQ(VideoPalette().GetMatch(kWhite, true), -1);
}

TEST(VideoPaletteTest, TwoMatchGivesThePreviousBest) {
  VideoPalette p({kWhite, kBlack, kRed});
  // The scan goes white, black, red, each closer than the last, so the second result is black, the
  // best before red. White is never beaten in the next check, leaving -1.
  EXPECT_EQ(p.GetTwoMatch({200 * 256, 0, 0, 65535}), std::make_pair(2, 1));
  EXPECT_EQ(p.GetTwoMatch({65535, 65535, 65535, 65535}), std::make_pair(0, -1));
}

TEST(VideoPaletteTest, DitherTables) {
  VideoPalette p({kBlack, kWhite});
  // The table has one entry per packed 8-bit colour, each a list of palette indexes; asking again
  // returns the same object.
  const VideoPalette::DitherTable* t0 = &p.GetDitherPalette(0);
  ASSERT_EQ(t0->size(), 256u);
  EXPECT_EQ((*t0)[0x00], std::vector<int>{0});
  EXPECT_EQ((*t0)[0xFF], std::vector<int>{1});
  EXPECT_EQ(&p.GetDitherPalette(0), t0);
  EXPECT_EQ((*t0)[0x1C][0], 0);
  // Asking for a table also switches the palette's current colour space.
  p.GetDitherPalette(1);
  EXPECT_EQ(p.ColorSpace, 1);
  EXPECT_EQ(p.GetClosestIndex(1, 3, 4, kWhite.ToRGBA(), 0), 1);
  EXPECT_EQ(p.GetClosestIndex(2, 0, 0, kBlack.ToRGBA(), 0), 0);
  // An unknown colour space gets a one-entry table, and even white then maps to index 0.
  EXPECT_EQ(p.GetDitherPalette(7).size(), 1u);
  EXPECT_EQ(p.GetClosestIndex(7, 0, 0, kWhite.ToRGBA(), 0), 0);
  // An empty palette still yields index 0, so callers must not assume that the index exists.
  EXPECT_EQ(VideoPalette().GetDitherPalette(0)[0x80], std::vector<int>{0});
}

TEST(VideoPaletteTest, ByteForm) {
  EXPECT_EQ(VideoPalette().MarshalBinary(), std::vector<uint8_t>{0});
  VideoPalette p({kBlack, {1, 2, 3, 4, -5}});
  const std::vector<uint8_t> bytes = p.MarshalBinary();
  // One count byte, then five per colour; the offset of -5 is stored as 0xFB.
  EXPECT_EQ(bytes, (std::vector<uint8_t>{2, 0, 0, 0, 255, 0, 1, 2, 3, 4, 0xFB}));
  VideoPalette q = Numbered(3);
  ASSERT_OK(q.UnmarshalBinary(bytes));
  EXPECT_EQ(q.Items, p.Items);

  // Two colours need 11 bytes and there are 10; a failed read keeps the old entries.
  const std::vector<uint8_t> shortForm{2, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_EQ(q.UnmarshalBinary(shortForm).Text(), "Not enough data");
  EXPECT_EQ(q.UnmarshalBinary({}).Text(), "Not enough data");
  EXPECT_EQ(q.Items, p.Items);

  // The count byte cannot hold more than 255 colours, so the form stops there.
  const std::vector<uint8_t> big = Numbered(300).MarshalBinary();
  EXPECT_EQ(big[0], 255);
  EXPECT_EQ(big.size(), 1u + 5 * 255);
}

TEST(VideoPaletteTest, DerivedPalettesAndText) {
  const VideoPalette p({{30, 60, 90, 128, 3}});
  // The entry is greyed first, to (30 + 60 + 90) / 3 = 60, then tinted; tinting its own red would
  // give 30.
  EXPECT_EQ(p.Tint(255, 0, 0).Items[0], (VideoColor{60, 0, 0, 128, 0}));
  EXPECT_EQ(p.Desaturate().Items[0], (VideoColor{60, 60, 60, 128, 0}));
  EXPECT_EQ(VideoPalette({{0, 0, 0, 255, 0}, kWhite}).String(), "RGBAO(0,0,0,255,0);RGBAO(255,255,255,255,0)");
}

}  // namespace
}  // namespace kestrodyn::types
