// EXP(x): e to the power x; past the five-byte range "OVERFLOW ERROR".
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::applesoft {

class StandardFunctionEXP : public dialect::CoreFunction {
 public:
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::NUMBER}; }
  std::string Syntax() { return "EXP(<number>)"; }
};

}  // namespace kestrodyn::applesoft
