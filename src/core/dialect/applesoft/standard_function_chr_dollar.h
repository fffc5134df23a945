// CHR$(n): the one-character text of code n; a negative n or one that is no character code is
// "ILLEGAL QUANTITY ERROR".
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::applesoft {

class StandardFunctionCHRDollar : public dialect::CoreFunction {
 public:
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::NUMBER}; }
  std::string Syntax() { return "CHR$(<number>)"; }
};

}  // namespace kestrodyn::applesoft
