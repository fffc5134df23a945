// The Integer BASIC extension-command registrations: the Integer set of the plus key table.
#include "core/dialect/appleinteger/extension_commands.h"

#include "core/dialect/dialect.h"
#include "core/dialect/plus/registry.h"

namespace kestrodyn::appleinteger {

void RegisterExtensionCommands(dialect::Dialect& d) { plus::Register(d, plus::kInteger); }

}  // namespace kestrodyn::appleinteger
