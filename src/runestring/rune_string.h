// RuneString: editable text as a list of code points, for the line editors and string functions that work by
// character position.
#pragma once

#include <string>
#include <string_view>

namespace kestrodyn::runestring {

// Editable text: a list of code points, edited by character position.
class RuneString {
 public:
  std::u32string Runes;

  void Assign(std::string_view text);
  void Append(std::string_view text);
  void AppendRunes(const RuneString& other);
  void AppendSlice(std::u32string_view runes);

  int Length() const { return static_cast<int>(Runes.size()); }
  std::string String() const;
  // Indices s <= i < e, from 0; a start below 0 counts from 0.
  RuneString SubString(int s, int e) const;

  friend bool operator==(const RuneString&, const RuneString&) = default;
};

RuneString Cast(std::string_view text);
RuneString Concat(const RuneString& a, const RuneString& b);
// Pascal-style, with 1-based positions.
RuneString Copy(const RuneString& str, int start, int count);
RuneString Delete(const RuneString& str, int start, int count);
int Pos(char32_t c, const RuneString& str);

}  // namespace kestrodyn::runestring
