// The Integer BASIC DOS command hook (not built yet: the base's, which ignores the command).
#include "core/dialect/appleinteger/dialect_appleinteger.h"

namespace kestrodyn::appleinteger {

Error DialectAppleInteger::ProcessDynamicCommand(interfaces::Interpretable& ent, const std::string& cmd) {
  return Dialect::ProcessDynamicCommand(ent, cmd);
}

}  // namespace kestrodyn::appleinteger
