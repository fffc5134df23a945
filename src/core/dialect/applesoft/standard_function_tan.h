// TAN(x) of radians.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::applesoft {

// Declares a single numeric argument and a FunctionExecute override that gets the call's tokens
// and reports failure through the returned Error.
class StandardFunctionTAN : public dialect::CoreFunction {
 public:
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::NUMBER}; }
  std::string Syntax() { return "TAN(<number>)"; }
};

}  // namespace kestrodyn::applesoft
