// Screen and keyboard codes to characters, by the row of 32 codes each falls in, normal or alternate set.
#include "disk/poke_to_ascii.h"

namespace kestrodyn::disk {

int PokeToAscii(unsigned v, bool usealt) {
  const int high = static_cast<int>(v & 0x400);
  const int c = static_cast<int>(v & 0x1F);
  const int code = static_cast<int>(v & 0x3FF);
  if (code >= 0x100) return high + code;
  // Each row of 32 codes adds its own offset to the low five bits.
  static constexpr int kNormal[8] = {0x40, 0x20, 0x40, 0x20, 0x40, 0x20, 0x40, 0x60};
  static constexpr int kAlternate[8] = {0x40, 0x20, 0x80, 0x60, 0x40, 0x20, 0x40, 0x60};
  const int row = code >> 5;
  return high + c + (usealt ? kAlternate[row] : kNormal[row]);
}

}  // namespace kestrodyn::disk
