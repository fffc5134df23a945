// The word wrap of the text commands and the message of the day.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrodyn::plus {

// The words of text (split at runs of white space, Unicode's included) on lines of at most lineWidth bytes,
// joined by one blank and broken by CR LF; the first line starts at column start. A word longer than a line stands
// whole on a line of its own; no words give the empty text.
std::string wrap(std::string_view text, int64_t lineWidth, int64_t start);

}  // namespace kestrodyn::plus
