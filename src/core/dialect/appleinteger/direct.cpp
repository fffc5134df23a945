// Integer BASIC direct command execution (not built yet: the base's).
#include "core/dialect/appleinteger/dialect_appleinteger.h"

namespace kestrodyn::appleinteger {

Error DialectAppleInteger::ExecuteDirectCommand(const types::TokenList& tl, interfaces::Interpretable& ent,
                                                std::shared_ptr<types::Algorithm> Scope,
                                                std::shared_ptr<types::CodeRef> LPC) {
  return Dialect::ExecuteDirectCommand(tl, ent, std::move(Scope), std::move(LPC));
}

}  // namespace kestrodyn::appleinteger
