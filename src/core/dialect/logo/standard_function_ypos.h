// YPOS: the turtle's y.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::logo {

// Reports one number from an empty parameter list, so in the statement walk an operator after it
// takes it as left side.
class StandardFunctionYPOS : public dialect::CoreFunction {
 public:
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {}; }
  std::string Syntax() { return "YPOS word list"; }
};

}  // namespace kestrodyn::logo
