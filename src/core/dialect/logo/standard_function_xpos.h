// XPOS: the turtle's x.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::logo {

// Reports one number and asks for no inputs; the empty parameter list lets the statement walk
// count it as a finished value.
class StandardFunctionXPOS : public dialect::CoreFunction {
 public:
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {}; }
  std::string Syntax() { return "XPOS word list"; }
};

}  // namespace kestrodyn::logo
