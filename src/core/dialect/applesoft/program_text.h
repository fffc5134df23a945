// The program text form of LOAD and SAVE: one line per stored program line, CR LF between lines, every character
// of code 128 and above and every backslash written as \uXXXX so that the file is plain ASCII and reads back exactly.
//
//   std::string line = EscapeProgramLine("10  PRINT \"é\\\"");   // 10  PRINT "\u00E9\u005C"
//   std::string back = UnescapeProgramLine(line);                 // the same text again
#pragma once

#include <string>
#include <string_view>

namespace kestrodyn::applesoft {

// UTF-8 text to ASCII: codes from 128 up, the backslash, CR and LF as "\u" and four upper-case hexadecimal digits,
// codes above $FFFF as the two escapes of their UTF-16 surrogate pair.
std::string EscapeProgramLine(std::string_view text);
// A line of a file back to UTF-8 text. A line that is valid UTF-8 with a multi-byte sequence in it is read as
// UTF-8, any other line a byte per character. A backslash followed by at least five more characters of which the
// last four are hexadecimal digits is the character of that code; a surrogate pair of escapes is one character, a
// lone surrogate escape stays as written, as does any other backslash.
std::string UnescapeProgramLine(std::string_view bytes);

}  // namespace kestrodyn::applesoft
