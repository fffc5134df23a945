// PDL(n): paddle n (0 to 3, then again from 0) as the front end keeps it, 0 to 255.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::applesoft {

class StandardFunctionPDL : public dialect::CoreFunction {
 public:
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::NUMBER}; }
  std::string Syntax() { return "PDL(<number>)"; }
};

}  // namespace kestrodyn::applesoft
