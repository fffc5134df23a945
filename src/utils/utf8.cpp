// UTF-8 decoding with U+FFFD for every invalid byte, and encoding of code points.
#include "utils/utf8.h"

#include <cstdint>

namespace kestrodyn::utils {

// pos must be below text.size(), because the first byte is read before any length check. Each
// failure moves pos by one byte only, so decoding resumes at the very next byte.
char32_t DecodeRune(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<uint8_t>(text[i]); };
  const std::size_t left = text.size() - pos;
  const uint8_t b0 = byte(pos);
  if (b0 < 0x80) {
    pos++;
    return b0;
  }
  std::size_t need;
  char32_t c;
  uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 2;
    c = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 3;
    c = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;  // overlong
    if (b0 == 0xED) hi = 0x9F;  // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 4;
    c = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;  // overlong
    if (b0 == 0xF4) hi = 0x8F;  // beyond U+10FFFF
  } else {
    pos++;
    return kReplacementChar;
  }
  // The length test comes first so that byte(pos + 1) is never read past the end of the text.
  if (left < need || byte(pos + 1) < lo || byte(pos + 1) > hi) {
    pos++;
    return kReplacementChar;
  }
  for (std::size_t i = 1; i < need; i++) {
    const uint8_t b = byte(pos + i);
    if ((b & 0xC0) != 0x80) {
      // The bytes already accepted are given back: E2 82 41 yields U+FFFD for E2, U+FFFD for the
      // stray 82, then "A".
      pos++;
      return kReplacementChar;
    }
    // Each continuation byte adds six bits: C3 A9 starts with 3, and 3 << 6 | 0x29 is 0xE9, é.
    c = (c << 6) | (b & 0x3F);
  }
  pos += need;
  return c;
}

std::u32string DecodeUTF8(std::string_view text) {
  std::u32string runes;
  // A character takes at least one byte, so the byte count is enough room and the string never
  // regrows.
  runes.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) runes.push_back(DecodeRune(text, pos));
  return runes;
}

void AppendUTF8(std::string& out, char32_t c) {
  // The replacement is made before the length is chosen, so a surrogate or too large value goes
  // out as the three bytes of U+FFFD.
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacementChar;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string EncodeUTF8(std::u32string_view runes) {
  std::string out;
  out.reserve(runes.size());
  for (char32_t c : runes) AppendUTF8(out, c);
  return out;
}

}  // namespace kestrodyn::utils
