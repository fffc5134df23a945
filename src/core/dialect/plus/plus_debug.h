// @log.debug (debug.log in Logo): the interpreter's debug log switch.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @log.debug{enabled}: in statement form the debug flag is set for 1 and cleared for anything else. Gives the flag, 1
// or 0.
class PlusDebug : public dialect::CoreFunction {
 public:
  PlusDebug();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {}; }
  std::string Syntax() { return "SETCLASSICHGR{}"; }
};

}  // namespace kestrodyn::plus
