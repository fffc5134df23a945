#include "runestring/rune_string.h"

#include <algorithm>
#include <cstdint>

#include "utils/utf8.h"

namespace kestrodyn::runestring {

void RuneString::Assign(std::string_view text) { Runes = utils::DecodeUTF8(text); }

void RuneString::Append(std::string_view text) { Runes += utils::DecodeUTF8(text); }

void RuneString::AppendRunes(const RuneString& other) { Runes += other.Runes; }

void RuneString::AppendSlice(std::u32string_view runes) { Runes += runes; }

std::string RuneString::String() const { return utils::EncodeUTF8(Runes); }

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

namespace {
// The 0-based range [start - 1, start - 1 + count) within [0, length]; none
// when it starts beyond the length or count is negative.
struct Range {
  int from, to;
};
bool CharRange(const RuneString& str, int start, int count, Range& r) {
  const int64_t s0 = int64_t{start} - 1;
  if (s0 > str.Length() || count < 0) return false;
  r.from = static_cast<int>(std::max<int64_t>(s0, 0));
  r.to = static_cast<int>(std::clamp<int64_t>(s0 + count, r.from, str.Length()));
  return true;
}
}  // namespace

RuneString Copy(const RuneString& str, int start, int count) {
  Range r;
  if (!CharRange(str, start, count, r)) return {};
  return str.SubString(r.from, r.to);
}

RuneString Delete(const RuneString& str, int start, int count) {
  Range r;
  if (!CharRange(str, start, count, r)) return str;
  RuneString out;
  out.Runes = str.Runes.substr(0, r.from) + str.Runes.substr(r.to);
  return out;
}

int Pos(char32_t c, const RuneString& str) {
  const std::size_t at = str.Runes.find(c);
  return at == std::u32string::npos ? 0 : static_cast<int>(at) + 1;
}

}  // namespace kestrodyn::runestring
