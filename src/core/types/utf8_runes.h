#pragma once

#include <string>
#include <string_view>

// Character codes to and from UTF-8 text, for the screen, layer IDs and image
// sources that keep one character per memory word.
namespace kestrodyn::types::utf8 {

// Appends the UTF-8 form of code; a value that is no character (a surrogate or
// beyond U+10FFFF) appends U+FFFD.
void AppendRune(std::string& out, char32_t code);

// The character codes of text; an invalid byte gives U+FFFD.
std::u32string DecodeRunes(std::string_view text);

}  // namespace kestrodyn::types::utf8
