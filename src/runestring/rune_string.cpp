// RuneString's edits: UTF-8 in and out, substrings, and the Pascal-style Copy, Delete and Pos on code points.
#include "runestring/rune_string.h"

#include <algorithm>

#include "utils/text.h"
#include "utils/utf8.h"

namespace kestrodyn::runestring {

// Holds text as code points so that edits count characters rather than UTF-8 bytes, decoding on
// the way in and encoding in String. Copy and Delete turn their start and count into an index
// range with CharRange, then cut by it and return a new string, leaving their argument unchanged.
void RuneString::Assign(std::string_view text) { Runes = utils::DecodeUTF8(text); }

void RuneString::Append(std::string_view text) { Runes += utils::DecodeUTF8(text); }

void RuneString::AppendRunes(const RuneString& other) { Runes += other.Runes; }

void RuneString::AppendSlice(std::u32string_view runes) { Runes += runes; }

std::string RuneString::String() const { return utils::EncodeUTF8(Runes); }

// Out-of-range bounds are clamped, so (-1, 3) on "hello" gives "hel", and a start at or past the
// end gives an empty string.
RuneString RuneString::SubString(int s, int e) const {
  const int from = std::max(s, 0);
  const int to = std::min(e, Length());
  RuneString out;
  if (from < to) out.Runes.assign(Runes, from, to - from);
  return out;
}

RuneString Cast(std::string_view text) {
  RuneString out;
  out.Assign(text);
  return out;
}

RuneString Concat(const RuneString& a, const RuneString& b) {
  RuneString out = a;
  out.AppendRunes(b);
  return out;
}

RuneString Copy(const RuneString& str, int start, int count) {
  const utils::CharSpan r = utils::CharRange(str.Length(), start, count);
  return str.SubString(static_cast<int>(r.from), static_cast<int>(r.to));
}

RuneString Delete(const RuneString& str, int start, int count) {
  const utils::CharSpan r = utils::CharRange(str.Length(), start, count);
  if (r.from == r.to) return str;
  RuneString out;
  // Keeps what lies before r.from and from r.to on.
  out.Runes = str.Runes.substr(0, r.from) + str.Runes.substr(r.to);
  return out;
}

// Positions count from 1, which leaves 0 free to mean not found.
int Pos(char32_t c, const RuneString& str) {
  const std::size_t at = str.Runes.find(c);
  return at == std::u32string::npos ? 0 : static_cast<int>(at) + 1;
}

}  // namespace kestrodyn::runestring
