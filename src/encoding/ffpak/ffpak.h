// Byte stuffing of the network transports: every control byte (below 0x20) and 0xFF travels as 0xFF followed
// by the byte plus 0x80, so a stuffed message never holds CR or LF and lines can end with CR LF.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kestrodyn::ffpak {

std::vector<uint8_t> FFPack(std::span<const uint8_t> data);
// Undoes FFPack; a 0xFF that ends the data is kept as it is.
std::vector<uint8_t> FFUnpack(std::span<const uint8_t> data);

// Appends the stuffed form of data to out (the transports frame into one buffer).
void FFPackInto(std::span<const uint8_t> data, std::vector<uint8_t>& out);

// Whether b travels escaped.
inline bool Escaped(uint8_t b) { return b < 0x20 || b == 0xFF; }
// Writes the stuffed form of b at p and returns the end. Without a branch: it always stores two bytes, so p
// needs one byte of room past the stuffed form.
inline uint8_t* PackByte(uint8_t* p, uint8_t b) {
  const bool escape = Escaped(b);
  p[0] = escape ? 0xFF : b;
  p[1] = static_cast<uint8_t>(b + 0x80);
  return p + 1 + escape;
}

}  // namespace kestrodyn::ffpak
