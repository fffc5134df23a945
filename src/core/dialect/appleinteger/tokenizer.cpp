// The Integer BASIC tokenizer (not built yet: the base's).
#include "core/dialect/appleinteger/dialect_appleinteger.h"

namespace kestrodyn::appleinteger {

types::TokenListPtr DialectAppleInteger::Tokenize(const runestring::RuneString& line) { return Dialect::Tokenize(line); }

bool DialectAppleInteger::Evaluate(std::string_view lexeme, types::TokenList& tl) { return Dialect::Evaluate(lexeme, tl); }

bool DialectAppleInteger::IsBreakingCharacter(char32_t) { return false; }

bool DialectAppleInteger::IsOperator(std::string_view) { return false; }

}  // namespace kestrodyn::appleinteger
