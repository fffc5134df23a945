// The words of a typed line as the completions see them: blanks cut, and ":", "=", "+", "-" and "*" words of their
// own. PRINT X:GO gives PRINT, X, : and GO.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrodyn::applesoft {

// Never empty words; none for an empty or blank text.
std::vector<std::string> Fields(std::string_view text);

}  // namespace kestrodyn::applesoft
