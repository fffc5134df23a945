// UTF-8 as the program reads and writes it: code points decoded, bad bytes replaced by U+FFFD, and encoded.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrodyn::utils {

// UTF-8 as the program reads it: every byte that is not part of a valid
// sequence stands for one U+FFFD, and every value that is not a code point is
// written as U+FFFD.

inline constexpr char32_t kReplacementChar = 0xFFFD;

// The code point at pos; pos moves past the bytes it took (at least one).
char32_t DecodeRune(std::string_view text, std::size_t& pos);

std::u32string DecodeUTF8(std::string_view text);
void AppendUTF8(std::string& out, char32_t c);
std::string EncodeUTF8(std::u32string_view runes);

}  // namespace kestrodyn::utils
