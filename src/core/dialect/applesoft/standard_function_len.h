// LEN(s): the number of characters of the text of s, whatever its type.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::applesoft {

class StandardFunctionLEN : public dialect::CoreFunction {
 public:
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING}; }
  std::string Syntax() { return "LEN(<string>)"; }
};

}  // namespace kestrodyn::applesoft
