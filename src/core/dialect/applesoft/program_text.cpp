// Escaping and unescaping the lines of program text files.
#include "core/dialect/applesoft/program_text.h"

#include <cstdint>

#include "utils/text.h"
#include "utils/utf8.h"

namespace kestrodyn::applesoft {

namespace {

// Four digits hold 16 bits, so a larger code has to be split into surrogates before it gets here.
void AppendEscape(std::string& out, char32_t code) {
  out += "\\u";
  out += utils::Hex4(code);
}

int HexDigit(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

// The code of the escape at i (a backslash, any character, four hexadecimal digits), or -1.
int64_t EscapeAt(const std::u32string& runes, size_t i) {
  // Needs i inside the line: past the end the index is invalid and the unsigned subtraction wraps.
  if (runes[i] != '\\' || runes.size() - i < 6) return -1;
  int64_t code = 0;
  for (size_t k = i + 2; k < i + 6; ++k) {
    const int d = HexDigit(runes[k]);
    if (d < 0) return -1;
    // The digits 00E9 give 0, 0, 14, then 14 * 16 + 9 = 233.
    code = code * 16 + d;
  }
  return code;
}

// Signed, so that the -1 of EscapeAt falls in neither surrogate range.
bool IsHighSurrogate(int64_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(int64_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The line's characters: as UTF-8 when it is valid UTF-8 holding a multi-byte sequence, else one per byte.
std::u32string Characters(std::string_view bytes) {
  bool high = false;
  for (const char b : bytes) high = high || static_cast<uint8_t>(b) >= 0x80;
  if (high) {
    std::u32string runes = utils::DecodeUTF8(bytes);
    // The round trip is the validity test: bytes that do not come back identical are taken one by
    // one below, so a lone E9 becomes character 233.
    if (utils::EncodeUTF8(runes) == bytes) return runes;
  }
  std::u32string runes;
  runes.reserve(bytes.size());
  for (const char b : bytes) runes.push_back(static_cast<uint8_t>(b));
  return runes;
}

}  // namespace

std::string EscapeProgramLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    const char32_t c = utils::DecodeRune(text, pos);
    if (c >= 0x10000) {
      // For $1F600, v is $F600: the upper ten bits give $D83D, the lower ten $DE00.
      const char32_t v = c - 0x10000;
      AppendEscape(out, 0xD800 + (v >> 10));
      AppendEscape(out, 0xDC00 + (v & 0x3FF));
    } else if (c >= 128 || c == '\\' || c == '\r' || c == '\n') {
      AppendEscape(out, c);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string UnescapeProgramLine(std::string_view bytes) {
  const std::u32string runes = Characters(bytes);
  std::string out;
  out.reserve(runes.size());
  for (size_t i = 0; i < runes.size();) {
    const int64_t code = EscapeAt(runes, i);
    // The bound keeps the second EscapeAt inside the line when the high half ends it.
    if (code >= 0 && IsHighSurrogate(code) && i + 6 < runes.size()) {
      if (const int64_t low = EscapeAt(runes, i + 6); IsLowSurrogate(low)) {
        utils::AppendUTF8(out, static_cast<char32_t>(0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00)));
        i += 12;
        continue;
      }
    }
    if (code >= 0 && !IsHighSurrogate(code) && !IsLowSurrogate(code)) {
      utils::AppendUTF8(out, static_cast<char32_t>(code));
      i += 6;
      continue;
    }
    // Only one character is consumed, so after a lone surrogate's backslash the rest is copied in
    // later rounds, and an escape starting there is still found.
    utils::AppendUTF8(out, runes[i]);
    ++i;
  }
  return out;
}

}  // namespace kestrodyn::applesoft
