// NAMEP name: 1 when a look-up finds the name (buried or not), in this call or a caller, else 0.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::logo {

class StandardFunctionNAMEP : public dialect::CoreFunction {
 public:
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::NUMBER}; }
  Error FunctionExecute(const types::TokenList& params) override;
  std::string Syntax() { return "NAMEP object"; }
};

}  // namespace kestrodyn::logo
