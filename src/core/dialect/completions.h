// Completions of the word before the cursor at a BASIC prompt: keywords, functions, extension commands and file
// names, chosen by what the statement typed so far makes of the word. Applesoft and Integer BASIC differ only in
// their word lists.
//
//   auto [n, list] = dialect::Complete(d, ent, line, pos, rules);   // n bytes of each candidate already typed
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/types/token_list.h"
#include "runestring/rune_string.h"

namespace kestrodyn::interfaces {
class Interpretable;
}

namespace kestrodyn::dialect {

class Dialect;

// The words of a typed line as the completions see them: blanks cut, and ":", "=", "+", "-" and "*" words of
// their own. PRINT X:GO gives PRINT, X, : and GO. Never empty words; none for an empty or blank text.
std::vector<std::string> Fields(std::string_view text);

struct CompletionRules {
  // A statement that begins with one of these completes file names.
  std::span<const std::string_view> fileCommands;
  // No candidates after these.
  std::span<const std::string_view> silent;
  // Keywords after which a statement starts again ("then").
  std::span<const std::string_view> restart;
};

// The candidates and the length in bytes of the typed word they complete; (0, empty) where nothing is offered.
std::pair<int64_t, types::TokenListPtr> Complete(Dialect& d, interfaces::Interpretable& ent,
                                                 const runestring::RuneString& line, int64_t pos,
                                                 const CompletionRules& rules);

}  // namespace kestrodyn::dialect
