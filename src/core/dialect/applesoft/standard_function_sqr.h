// SQR(x): the square root; a negative x is "ILLEGAL QUANTITY ERROR".
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::applesoft {

class StandardFunctionSQR : public dialect::CoreFunction {
 public:
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::NUMBER}; }
  std::string Syntax() { return "SQR(<number>)"; }
};

}  // namespace kestrodyn::applesoft
