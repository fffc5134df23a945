// @system.exit: a child interpreter hands its slot back to its parent.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @system.exit{}: prints "Trying to exit " and the interpreter's name and detaches it from its parent, if it has one.
// Gives 1.
class PlusExit : public dialect::CoreFunction {
 public:
  PlusExit();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {}; }
  std::string Syntax() { return "EXIT{}"; }
};

}  // namespace kestrodyn::plus
