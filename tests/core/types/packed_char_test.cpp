/*
 * Pins the packed screen character bit by bit: character code in the low bits, colours from bit
 * 16, sizes from bit 24, shade from bit 28. Encoding is first compared with literal words, and the
 * decoding tests then use the encoder to build their input. The character mappings in both
 * directions have their own tables of values at the edges of the code ranges.
 */
#include "core/types/packed_char.h"

#include <gtest/gtest.h>

namespace kestrodyn::types {
namespace {

TEST(PackedCharTest, Encoding) {
  EXPECT_EQ(encodePackedCharLegacy(0x41, AttrNormal, 15, 0, 0, 1, 1, false), 0x000F00C1u);
  // Inverse takes 0x40 off 'A' and gives 0x01, where normal adds 0x80 and gives 0xC1.
  EXPECT_EQ(encodePackedCharLegacy(0x41, AttrInverse, 15, 0, 0, 2, 2, false), 0x050F0001u);
  // Colours, shade and an unknown size code are cut to their fields.
  EXPECT_EQ(encodePackedCharLegacy(0x41, AttrNormal, 0x1F, 0x12, 9, 3, 8, false), 0x132F00C1u);

  struct Case {
    int character;
    VideoAttribute attribute;
    bool alternate;
    uint64_t code;
  } cases[] = {
      {'a', AttrInverse, true, 0x61},  {'a', AttrInverse, false, 0x21}, {'@', AttrInverse, false, 0x00},
      {'1', AttrInverse, false, 0x31}, {'1', AttrFlashing, false, 0x71}, {'A', AttrFlashing, false, 0x41},
      {'a', AttrFlashing, false, 0x61}, {0x05, AttrFlashing, false, 0x05}, {0xC1, AttrNormal, false, 0xC1},
      {0x441, AttrNormal, false, 0x4C1}, {0x421, AttrNormal, false, 0x4A1}, {0x1234, AttrNormal, false, 0x234},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.character);
    EXPECT_EQ(asciiToPoke(k.character, k.attribute, k.alternate), k.code);
  }
}

// The character comes back 0x40 lower, so 'a' (0x61) reads as 0x21. With the alternate set it is
// stored as 0x61, a code that decodes as flashing, so the attribute does not survive.
TEST(PackedCharTest, LowerCaseInverseDecodesAsUpperCase) {
  for (int c = 'a'; c <= 'z'; c++) {
    for (bool alt : {false, true}) {
      const PackedChar p = decodePackedCharLegacy(encodePackedCharLegacy(c, AttrInverse, 1, 2, 3, 1, 1, alt));
      EXPECT_EQ(p.Character, c - 0x40);
      EXPECT_EQ(p.Attribute, alt ? AttrFlashing : AttrInverse);
    }
  }
}

TEST(PackedCharTest, Decoding) {
  const PackedChar empty = decodePackedCharLegacy(cmSpace);
  EXPECT_EQ(empty.Character, 0x40);
  EXPECT_EQ(empty.Attribute, AttrInverse);
  EXPECT_EQ(empty.Width, 1);
  EXPECT_EQ(empty.Height, 1);

  const PackedChar filled = decodePackedCharLegacy(cmFilled);
  EXPECT_EQ(filled.Character, 0x7FF);
  EXPECT_EQ(filled.Attribute, AttrNormal);
  EXPECT_EQ(filled.Foreground, 15u);
  EXPECT_EQ(filled.Background, 15u);
  EXPECT_EQ(filled.Shade, 7u);
  EXPECT_EQ(filled.Width, 8);
  EXPECT_EQ(filled.Height, 8);

  const PackedChar p = decodePackedCharLegacy(encodePackedCharLegacy('Z', AttrNormal, 3, 9, 5, 4, 2, false));
  EXPECT_EQ(p.Character, 'Z');
  EXPECT_EQ(p.Foreground, 3u);
  EXPECT_EQ(p.Background, 9u);
  EXPECT_EQ(p.Shade, 5u);
  EXPECT_EQ(p.Width, 4);
  EXPECT_EQ(p.Height, 2);

  // Both sides of each range edge: up to 0x1F adds 0x40, 0x20 to 0x5F stays, 0x60 to 0x9F loses
  // 0x40, 0xA0 to 0xFF loses 0x80.
  struct Case {
    uint64_t code;
    int character;
  } cases[] = {{0x1F, 0x5F}, {0x20, 0x20}, {0x5F, 0x5F}, {0x60, 0x20}, {0x9F, 0x5F},
               {0xA0, 0x20}, {0xFF, 0x7F}, {0x100, 0x100}, {0x4C1, 0x441}};
  for (const Case& k : cases) EXPECT_EQ(pokeToAscii(k.code), k.character) << k.code;
}

}  // namespace
}  // namespace kestrodyn::types
