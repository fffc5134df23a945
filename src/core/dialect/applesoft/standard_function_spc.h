// SPC(n) inside PRINT: a text of n blanks, n from 0 to 255.
#pragma once

#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::applesoft {

class StandardFunctionSPC : public dialect::CoreFunction {
 public:
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::NUMBER}; }
  std::string Syntax() { return "SPC(<number>)"; }
};

}  // namespace kestrodyn::applesoft
