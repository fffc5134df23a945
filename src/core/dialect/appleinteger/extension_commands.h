// The Integer BASIC extension-command table: "@family" and name with "{" to a new command object each.
#pragma once

namespace kestrodyn::dialect {
class Dialect;
}

namespace kestrodyn::appleinteger {

void RegisterExtensionCommands(dialect::Dialect& d);

}  // namespace kestrodyn::appleinteger
