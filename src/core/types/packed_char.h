// PackedChar: a text cell's word (an Apple II screen code with colour, size and shade) and the conversions
// between characters and screen codes.
#pragma once

#include <cstdint>

// Text cells: an Apple II screen code of 11 bits (bit 10 selects the second
// glyph bank) with colour, size and shade above it.
namespace kestrodyn::types {

// An empty cell.
constexpr uint64_t cmSpace = 0;
// A cell covered by a character whose top-left cell lies elsewhere.
constexpr uint64_t cmFilled = 0xFFFFFFFF;

// Character attributes.
using VideoAttribute = int;
constexpr VideoAttribute AttrNormal = 1;
constexpr VideoAttribute AttrInverse = 2;
constexpr VideoAttribute AttrFlashing = 4;

// The screen code of character under attribute, in the primary or the
// alternate character set.
uint64_t asciiToPoke(int character, VideoAttribute attribute, bool alternate);
// The character of a cell word's screen code.
int pokeToAscii(uint64_t word);

uint64_t encodePackedCharLegacy(int character, VideoAttribute attribute, uint64_t foreground, uint64_t background,
                                uint64_t shade, int width, int height, bool alternate);

struct PackedChar {
  int Character = 0;
  VideoAttribute Attribute = AttrNormal;
  uint64_t Foreground = 0;
  uint64_t Background = 0;
  uint64_t Shade = 0;
  int Width = 1;
  int Height = 1;
};

PackedChar decodePackedCharLegacy(uint64_t word);
// The cells a packed cell's character covers across and down, as decodePackedCharLegacy finds them.
inline int packedWidth(uint64_t word) { return 1 << ((word >> 26) & 3); }
inline int packedHeight(uint64_t word) { return 1 << ((word >> 24) & 3); }

}  // namespace kestrodyn::types
