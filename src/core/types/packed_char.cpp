// Text cell words: characters to screen codes and back, and the legacy packed cell with its size codes.
#include "core/types/packed_char.h"

namespace kestrodyn::types {

namespace {

// Maps characters to screen codes and back, and packs them with colour, shade and size into one
// cell word. Sizes are stored as powers of two; one other than 2, 4 or 8 becomes 1.
uint64_t SizeCode(int cells) {
  switch (cells) {
    case 2:
      return 1;
    case 4:
      return 2;
    case 8:
      return 3;
    default:
      return 0;
  }
}

}  // namespace

uint64_t asciiToPoke(int character, VideoAttribute attribute, bool alternate) {
  // Codes past 255 have no attribute forms and pass through with their bank bit.
  if ((character & 0x3FF) > 255) return static_cast<uint64_t>(character & 0x7FF);
  const int bank = character & 0x400;
  const int d = character & 0x7F;
  int code;
  if (attribute == AttrNormal) {
    code = d + 0x80;
  } else if (attribute == AttrInverse) {
    // Without the alternate set, lowercase folds onto 0x20-0x3F: 0x61 becomes 0x21.
    if (d >= 0x60)
      code = alternate ? d : d - 0x40;
    else if (d >= 0x40 || d < 0x20)
      code = d % 32;
    else
      code = d;
  } else {
    // Digits and capitals land in 0x40-0x7F: "1" (0x31) becomes 0x71, "A" stays 0x41.
    if (d >= 0x20 && d < 0x40)
      code = d % 32 + 0x60;
    else if (d >= 0x40 && d < 0x60)
      code = d % 32 + 0x40;
    else
      code = d;
  }
  return static_cast<uint64_t>(bank | code);
}

int pokeToAscii(uint64_t word) {
  const int bank = static_cast<int>(word & 0x400);
  const int s = static_cast<int>(word & 0x3FF);
  int c;
  if (s < 0x20)
    c = s + 0x40;
  else if (s < 0x60)
    c = s;
  else if (s < 0xA0)
    c = s - 0x40;
  else if (s < 0x100)
    c = s - 0x80;
  else
    c = s;
  return bank | c;
}

uint64_t encodePackedCharLegacy(int character, VideoAttribute attribute, uint64_t foreground, uint64_t background,
                                uint64_t shade, int width, int height, bool alternate) {
  // Width sits above height: 2 across by 4 down gives 4 * 1 + 2 = 6 at bit 24.
  return asciiToPoke(character, attribute, alternate) | (foreground & 15) << 16 | (background & 15) << 20 |
         (4 * SizeCode(width) + SizeCode(height)) << 24 | (shade & 7) << 28;
}

PackedChar decodePackedCharLegacy(uint64_t word) {
  PackedChar p;
  p.Character = pokeToAscii(word);
  // Order matters: normal "A" is 0xC1, which has bit 6 set too and would otherwise read as
  // flashing.
  if (word & 0x180)
    p.Attribute = AttrNormal;
  else if (word & 0x40)
    p.Attribute = AttrFlashing;
  else
    p.Attribute = AttrInverse;
  p.Foreground = (word >> 16) & 15;
  p.Background = (word >> 20) & 15;
  p.Shade = (word >> 28) & 7;
  p.Width = packedWidth(word);
  p.Height = packedHeight(word);
  return p;
}

}  // namespace kestrodyn::types
