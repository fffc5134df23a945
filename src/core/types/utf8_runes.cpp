/*
 * Converts between character codes and UTF-8 bytes, with no state kept between calls. Both
 * directions turn what is no character into U+FFFD instead of reporting an error, so callers have
 * no failure to handle. Encoding appends to the caller's string, while decoding builds a new one
 * and moves on by at least one byte each round.
 */
#include "core/types/utf8_runes.h"

namespace kestrodyn::types::utf8 {

void AppendRune(std::string& out, char32_t code) {
  // Replacing first means the branches below see only codes that have a UTF-8 form. As an example,
  // 0xE9 takes two bytes, 0xC3 and 0xA9.
  if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

std::u32string DecodeRunes(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    int extra;
    char32_t code;
    // The smallest code that needs this length; 0xC0 0x80 decodes to 0, below 0x80, and is refused
    // as overlong.
    char32_t least;
    if (b < 0x80) {
      out += b;
      i++;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      extra = 1, code = b & 0x1F, least = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2, code = b & 0x0F, least = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3, code = b & 0x07, least = 0x10000;
    } else {
      out += U'\uFFFD';
      i++;
      continue;
    }
    size_t k = 1;
    for (; k <= static_cast<size_t>(extra) && i + k < text.size(); k++) {
      const unsigned char c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) break;
      code = (code << 6) | (c & 0x3F);
    }
    if (k != static_cast<size_t>(extra) + 1 || code < least || code > 0x10FFFF ||
        (code >= 0xD800 && code <= 0xDFFF)) {
      // Like other decoders, an ill-formed sequence costs one replacement per
      // leading byte and the walk resumes after it.
      out += U'\uFFFD';
      // Only the leading byte is passed, so a truncated 0xE2 0x82 at the end gives two
      // replacements.
      i++;
      continue;
    }
    out += code;
    i += k;
  }
  return out;
}

}  // namespace kestrodyn::types::utf8
