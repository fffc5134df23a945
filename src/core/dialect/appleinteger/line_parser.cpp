// The Integer BASIC line store (not built yet: the base's).
#include "core/dialect/appleinteger/dialect_appleinteger.h"

namespace kestrodyn::appleinteger {

Error DialectAppleInteger::Parse(interfaces::Interpretable& ent, const std::string& text) { return Dialect::Parse(ent, text); }

}  // namespace kestrodyn::appleinteger
