// ABS(x): the absolute value; -0 gives 0.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::applesoft {

class StandardFunctionABS : public dialect::CoreFunction {
 public:
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::NUMBER}; }
  std::string Syntax() { return "ABS(<number>)"; }
};

}  // namespace kestrodyn::applesoft
