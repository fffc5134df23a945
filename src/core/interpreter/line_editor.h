// What the line editor and its completions offer beyond the interpreter's own operations: word stops for the cursor
// and the form of a typed line that may be logged.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "runestring/rune_string.h"

namespace kestrodyn::interpreter {

// The most text one clipboard paste puts into an editor's buffer (the line editor types a paste in as keys).
inline constexpr size_t kMaxPaste = size_t{64} << 10;

// Positions from 1 on that hold a blank.
std::vector<int> getStops(const runestring::RuneString& text);
int wordToLeft(const runestring::RuneString& text, int pos);
int wordToRight(const runestring::RuneString& text, int pos);

// The line with the arguments of the commands that carry passwords (auth.login, auth.register,
// user.changepassword, with or without "@") replaced, so no password reaches a log.
std::string LoggableLine(const std::string& line);

}  // namespace kestrodyn::interpreter
