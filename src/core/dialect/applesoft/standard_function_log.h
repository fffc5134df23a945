// LOG(x): the natural logarithm; x of 0 or below is "ILLEGAL QUANTITY ERROR".
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::applesoft {

class StandardFunctionLOG : public dialect::CoreFunction {
 public:
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::NUMBER}; }
  std::string Syntax() { return "LOG(<number>)"; }
};

}  // namespace kestrodyn::applesoft
