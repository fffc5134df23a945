// Word wrap by the bytes of each word's UTF-8.
#include "core/dialect/plus/wrap.h"

#include <vector>

#include "utils/utf8.h"

namespace kestrodyn::plus {

namespace {

// Cuts the text into views of its words, then rebuilds it greedily, tracking in spaceLeft how many
// bytes the current line still takes.
bool IsWhite(char32_t c) {
  switch (c) {
    case 0x20: case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return (c >= 0x09 && c <= 0x0D) || (c >= 0x2000 && c <= 0x200A);
  }
}

}  // namespace

std::string wrap(std::string_view text, int64_t lineWidth, int64_t start) {
  std::vector<std::string_view> words;
  size_t pos = 0, from = 0;
  bool inWord = false;
  while (pos < text.size()) {
    const size_t at = pos;
    // DecodeRune moves pos past the character, so at keeps where it began.
    const bool white = IsWhite(utils::DecodeRune(text, pos));
    if (white && inWord) words.push_back(text.substr(from, at - from));
    if (!white && !inWord) from = at;
    inWord = !white;
  }
  if (inWord) words.push_back(text.substr(from));
  if (words.empty()) return {};

  std::string out(words[0]);
  int64_t spaceLeft = lineWidth - static_cast<int64_t>(words[0].size()) - start;
  for (size_t i = 1; i < words.size(); i++) {
    const auto length = static_cast<int64_t>(words[i].size());
    // The + 1 is the joining blank: with width 10 and "hello" at column 0, 5 bytes are left, so a
    // 4-byte word fits and a 5-byte one breaks.
    if (length + 1 > spaceLeft) {
      out += "\r\n";
      spaceLeft = lineWidth - length;
    } else {
      out += ' ';
      spaceLeft -= length + 1;
    }
    out += words[i];
  }
  return out;
}

}  // namespace kestrodyn::plus
