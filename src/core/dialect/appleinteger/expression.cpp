// The Integer BASIC expression evaluator (not built yet: the base's).
#include "core/dialect/appleinteger/dialect_appleinteger.h"

namespace kestrodyn::appleinteger {

std::pair<types::TokenPtr, Error> DialectAppleInteger::ParseTokensForResult(interfaces::Interpretable& ent,
                                                                            const types::TokenList& tokens) {
  return Dialect::ParseTokensForResult(ent, tokens);
}

int DialectAppleInteger::HPOpIndex(const types::TokenList& ops) { return dialect::HPOpIndex(ops); }

}  // namespace kestrodyn::appleinteger
