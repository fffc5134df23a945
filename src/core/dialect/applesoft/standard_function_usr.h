// USR(x): x through the FAC to the routine at the USR vector ($000A), and the FAC back.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::applesoft {

class StandardFunctionUSR : public dialect::CoreFunction {
 public:
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::NUMBER}; }
  std::string Syntax() { return "USR(<number>)"; }
};

}  // namespace kestrodyn::applesoft
