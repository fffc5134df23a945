// Logo's extension commands: the rows of the shared key table marked for Logo, under their bare family names.
#include "core/dialect/logo/dialect_logo.h"
#include "core/dialect/plus/registry.h"

namespace kestrodyn::logo {

void RegisterExtensionCommands(dialect::Dialect& d) { plus::Register(d, plus::kLogo); }

}  // namespace kestrodyn::logo
