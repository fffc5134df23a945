// Integer BASIC completions of a partly typed word (not built yet: the base's, none).
#include "core/dialect/appleinteger/dialect_appleinteger.h"

namespace kestrodyn::appleinteger {

std::pair<int64_t, types::TokenListPtr> DialectAppleInteger::GetCompletions(interfaces::Interpretable& ent,
                                                                            const runestring::RuneString& line,
                                                                            int64_t pos) {
  return Dialect::GetCompletions(ent, line, pos);
}

}  // namespace kestrodyn::appleinteger
