// Text routines on UTF-8 by character position, Pascal-style, and the ASCII case, trimming and escapes the
// languages use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrodyn::utils {

// Pascal-style text routines. Texts are UTF-8; positions are 1-based and
// count characters (code points) unless said otherwise.

int Len(std::string_view text);
// The count characters from start of a text of length characters, as the
// 0-based half-open range [from, to), clamped to the text; empty (from == to)
// when count is negative.
struct CharSpan {
  int64_t from, to;
};
CharSpan CharRange(int64_t length, int start, int count);
// The characters from start for count; start 0 or below gives fewer.
std::string Copy(std::string_view text, int start, int count);
std::string Delete(std::string_view text, int start, int count);
// 1 + the byte position of the first occurrence, 0 when absent.
int Pos(std::string_view substr, std::string_view text);
int PosRune(char32_t c, std::string_view text);

// Lines split at every CR and LF, empty ones dropped.
std::vector<std::string> SplitLines(std::string_view bytes);

// Every character reduced to its low seven bits.
std::string FlattenASCII(std::string_view text);
std::string Flatten7Bit(std::string_view text);
// Accents removed: é gives e.
std::string FlattenAccent(std::string_view text);

// The digits and + - . E e up to the first other character, blanks skipped.
std::string NumberPart(std::string_view text);

// Only A-Z and a-z change: names, labels and mnemonics are ASCII.
constexpr char LowerASCII(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char UpperASCII(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
std::string LowerASCII(std::string_view text);
std::string UpperASCII(std::string_view text);

// The text without the pad characters at either end.
std::string_view Trim(std::string_view text, char pad = ' ');

std::string Hex4(char32_t c);
// Characters from 256 up written as \u and their Hex4 form, and back.
std::string Escape(std::string_view text);
std::string Unescape(std::string_view text);

}  // namespace kestrodyn::utils
