// The Pascal-style text routines on UTF-8 by character position, line splitting, flattening to ASCII, case,
// trimming and \u escapes.
#include "utils/text.h"

#include <algorithm>
#include <cstdint>

#include "base/str_printf.h"
#include "utils/utf8.h"

namespace kestrodyn::utils {

// Each pass decodes one character and DecodeRune moves pos by at least one byte, so the loop ends
// even on bad input. "é" is two bytes and counts once, while a byte outside any valid sequence
// counts as one character.
int Len(std::string_view text) {
  int n = 0;
  for (std::size_t pos = 0; pos < text.size(); n++) DecodeRune(text, pos);
  return n;
}

// The end is worked out from the unclamped start, so places before the text use up part of count:
// length 5, start 0, count 3 gives from 0 and to 2, two characters. The sums are 64-bit because
// start - 1 + count can leave the int range. Length must not be negative.
CharSpan CharRange(int64_t length, int start, int count) {
  const int64_t from = std::clamp<int64_t>(int64_t{start} - 1, 0, length);
  const int64_t to = count < 0 ? from : std::clamp<int64_t>(int64_t{start} - 1 + count, from, length);
  return {from, to};
}

std::string Copy(std::string_view text, int start, int count) {
  const std::u32string runes = DecodeUTF8(text);
  const CharSpan r = CharRange(static_cast<int64_t>(runes.size()), start, count);
  return EncodeUTF8(std::u32string_view(runes).substr(r.from, r.to - r.from));
}

std::string Delete(std::string_view text, int start, int count) {
  const std::u32string runes = DecodeUTF8(text);
  const CharSpan r = CharRange(static_cast<int64_t>(runes.size()), start, count);
  // An empty range hands back the original bytes, whereas the path below re-encodes the text and
  // so turns invalid bytes into U+FFFD.
  if (r.from == r.to) return std::string(text);
  std::u32string kept = runes.substr(0, r.from);
  kept.append(runes, r.to);
  return EncodeUTF8(kept);
}

// The result counts bytes, so it is no character position for Copy or Delete once non-ASCII text
// comes before it: "b" in "éb" gives 3. An empty substr gives 1.
int Pos(std::string_view substr, std::string_view text) {
  const std::size_t at = text.find(substr);
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

int PosRune(char32_t c, std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    // DecodeRune moves pos past the character, so its first byte is remembered beforehand.
    // Searching for U+FFFD also stops at an invalid byte.
    const std::size_t at = pos;
    if (DecodeRune(text, pos) == c) return static_cast<int>(at) + 1;
  }
  return 0;
}

std::vector<std::string> SplitLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = bytes.size();
    // CR LF leaves an empty piece between its two bytes, dropped here like a blank line. Cutting
    // at bytes cannot split a character, as CR and LF never occur inside a multi-byte sequence.
    // The round trip replaces invalid bytes by U+FFFD.
    if (end > start) lines.push_back(EncodeUTF8(DecodeUTF8(bytes.substr(start, end - start))));
    start = end + 1;
  }
  return lines;
}

std::string FlattenASCII(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Masking gives one byte per character but not a similar letter: é is 0xE9 and becomes 0x69,
  // "i".
  for (std::size_t pos = 0; pos < text.size();) out.push_back(static_cast<char>(DecodeRune(text, pos) & 0x7F));
  return out;
}

std::string Flatten7Bit(std::string_view text) { return FlattenASCII(text); }

std::string NumberPart(std::string_view text) {
  std::string out;
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = DecodeRune(text, pos);
    // Blanks vanish inside the number too, so "1 2.5x" gives "12.5". The order of signs, points
    // and exponents is not checked, and the result may be empty.
    if (c == ' ') continue;
    if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e') {
      out.push_back(static_cast<char>(c));
      continue;
    }
    break;
  }
  return out;
}

std::string LowerASCII(std::string_view text) {
  std::string s(text);
  // A char argument picks the single-character overload. Bytes from 0x80 up pass unchanged, so
  // UTF-8 sequences stay whole.
  for (char& c : s) c = LowerASCII(c);
  return s;
}

std::string UpperASCII(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = UpperASCII(c);
  return s;
}

// The result is a view into text and must not outlive it. A text of nothing but pad gives an empty
// view.
std::string_view Trim(std::string_view text, char pad) {
  const std::size_t first = text.find_first_not_of(pad);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(pad) - first + 1);
}

std::string Hex4(char32_t c) { return StrPrintf("%04X", static_cast<unsigned>(c)); }

std::string Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = DecodeRune(text, pos);
    if (c < 256) {
      AppendUTF8(out, c);
    } else {
      out += "\\u";
      out += Hex4(c);
    }
  }
  return out;
}

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::string Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const uint8_t b = static_cast<uint8_t>(text[i]);
    // An escape takes six bytes: the backslash, the character after it and four hex digits from i
    // + 2. With fewer bytes left the backslash is copied like other text.
    if (b == '\\' && text.size() - i >= 6) {
      char32_t code = 0;
      bool hex = true;
      for (std::size_t k = i + 2; k < i + 6 && hex; k++) {
        const int d = HexDigit(text[k]);
        hex = d >= 0;
        code = code * 16 + static_cast<char32_t>(d);
      }
      // When a digit fails, code is discarded and only the backslash is copied below; the
      // characters after it are looked at again one by one.
      if (hex) {
        AppendUTF8(out, code);
        i += 6;
        continue;
      }
    }
    // Each byte is a character of its own: the routine expects 7-bit text.
    AppendUTF8(out, b);
    i++;
  }
  return out;
}

}  // namespace kestrodyn::utils
