// Word wrap by bytes, and its command.
#include "core/dialect/plus/plus_text_wrap.h"

#include <algorithm>

#include "core/dialect/plus/support.h"
#include "utils/utf8.h"

namespace kestrodyn::plus {

namespace {

// White space as Unicode has it, the ASCII controls tab to carriage return included.
bool IsSpace(char32_t c) {
  switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0x85: case 0xA0: case 0x1680:
    case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

// The end of the run from pos of characters that are white space (space set) or are not (clear); plain ASCII is
// looked at without decoding.
size_t RunEnd(std::string_view text, size_t pos, bool space) {
  while (pos < text.size()) {
    const auto b = static_cast<uint8_t>(text[pos]);
    if (b < 0x80) {
      if ((b == ' ' || (b >= 0x09 && b <= 0x0D)) != space) break;
      pos++;
      continue;
    }
    size_t next = pos;
    if (IsSpace(utils::DecodeRune(text, next)) != space) break;
    pos = next;
  }
  return pos;
}

}  // namespace

std::string wrap(std::string_view text, int64_t lineWidth, int64_t start) {
  // Taken far past any text's length, so the room never overflows.
  constexpr int64_t kFar = int64_t{1} << 48;
  lineWidth = std::clamp(lineWidth, -kFar, kFar);
  start = std::clamp(start, -kFar, kFar);
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  int64_t spaceLeft = 0;
  for (size_t pos = RunEnd(text, 0, true); pos < text.size(); pos = RunEnd(text, pos, true)) {
    const size_t wordStart = pos;
    pos = RunEnd(text, pos, false);
    const std::string_view word = text.substr(wordStart, pos - wordStart);
    const auto length = static_cast<int64_t>(word.size());
    if (out.empty()) {
      spaceLeft = lineWidth - length - start;
    } else if (length + 1 > spaceLeft) {
      out += "\r\n";
      spaceLeft = lineWidth - length;
    } else {
      out += ' ';
      spaceLeft -= length + 1;
    }
    out += word;
  }
  return out;
}

PlusTextWrap::PlusTextWrap() {
  Name = "@output.wrap";
  MinParams = 2;
  MaxParams = 3;
  Stack->Open = true;
}

Error PlusTextWrap::FunctionExecute(const types::TokenList& params) {
  // Another number of values gives no result, and is no failure to show.
  if (CoreFunction::FunctionExecute(params)) return {};
  const std::string text = Stack->Shift()->Content;
  const int64_t lineWidth = Stack->Shift()->AsInteger();
  const int64_t start = Stack->Size() ? Stack->Shift()->AsInteger() : 0;
  Stack->Clear();
  PushString(*this, wrap(text, lineWidth, start));
  return {};
}

}  // namespace kestrodyn::plus
