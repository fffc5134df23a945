// Completions at the Applesoft prompt: a statement starts again after THEN and after DEF.
#include <array>
#include <string_view>

#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/dialect/completions.h"

namespace kestrodyn::applesoft {

namespace {

// After these words the completions are file names.
constexpr std::array<std::string_view, 3> kFileCommands = {"load", "save", "run"};
// The three file commands are listed here as well as above, so a change to one list may need the
// same change in the other.
constexpr std::array<std::string_view, 6> kNothingAfter = {"load", "save", "run", "next", "for", "help"};
constexpr std::array<std::string_view, 2> kRestart = {"then", "def"};

}  // namespace

// The number returned is the length of the word before the cursor; the list holds its candidates.
// Only the three word lists are Applesoft's own.
std::pair<int64_t, types::TokenListPtr> DialectApplesoft::GetCompletions(interfaces::Interpretable& ent,
                                                                         const runestring::RuneString& line,
                                                                         int64_t pos) {
  return dialect::Complete(*this, ent, line, pos,
                           {.fileCommands = kFileCommands, .silent = kNothingAfter, .restart = kRestart});
}

}  // namespace kestrodyn::applesoft
