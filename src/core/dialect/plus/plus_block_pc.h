// @system.noaspect: switches the front end's aspect hot key off and on.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @system.noaspect{n}: 0 gives the aspect hot key back, anything else makes it do nothing; @camera.aspect works
// either way. No result.
class PlusBlockPC final : public dialect::CoreFunction {
 public:
  PlusBlockPC();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::NUMBER}; }
  std::string Syntax() { return "CGCOLOR{col}"; }
};

}  // namespace kestrodyn::plus
