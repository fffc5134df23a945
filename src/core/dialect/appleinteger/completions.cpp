// Completions at the Integer BASIC prompt: a statement starts again after THEN.
#include <array>
#include <string_view>

#include "core/dialect/appleinteger/dialect_appleinteger.h"
#include "core/dialect/completions.h"

namespace kestrodyn::appleinteger {

namespace {

constexpr std::array<std::string_view, 3> kFileCommands = {"load", "save", "run"};
constexpr std::array<std::string_view, 6> kSilent = {"load", "save", "run", "next", "for", "help"};
constexpr std::array<std::string_view, 1> kRestart = {"then"};

}  // namespace

std::pair<int64_t, types::TokenListPtr> DialectAppleInteger::GetCompletions(interfaces::Interpretable& ent,
                                                                            const runestring::RuneString& line,
                                                                            int64_t pos) {
  return dialect::Complete(*this, ent, line, pos, {.fileCommands = kFileCommands, .silent = kSilent, .restart = kRestart});
}

}  // namespace kestrodyn::appleinteger
