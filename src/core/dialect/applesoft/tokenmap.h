// The Applesoft token codes 128 to 234: each keyword, function name (with its "(") and logical word of the program
// image has one code, all other text one word per character.
#pragma once

#include <cstdint>
#include <string_view>

namespace kestrodyn::applesoft {

inline constexpr uint64_t kFirstTokenCode = 128;
inline constexpr uint64_t kLastTokenCode = 234;

// The code of an upper-case keyword text ("PRINT", "TAB(", "HCOLOR="), 0 when it has none.
uint64_t TokenToCode(std::string_view upperText);
// The text of a code, empty when it has none.
std::string_view CodeToToken(uint64_t code);

}  // namespace kestrodyn::applesoft
