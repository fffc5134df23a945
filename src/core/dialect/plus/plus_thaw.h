// @system.thaw: a restart of the slot from a save state in the user folder.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @system.thaw{path}: the part of the path after its last "local/" names a file under $HOME/Kestrodyn, which the slot's
// restart loads; a path that climbs out with ".." or holds a NUL is refused. The state is read and checked first: one
// that cannot be restored is named on the slot's panel and the program goes on. In an expression it gives the working
// folder and does nothing else.
class PlusThaw : public dialect::CoreFunction {
 public:
  PlusThaw();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING}; }
  std::string Syntax() { return "CD{path}"; }
};

}  // namespace kestrodyn::plus
