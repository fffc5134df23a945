// @system.shim: a test command that only logs its named values.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @system.shim{x, y, z, shim}: one diagnostic log line per named value. Gives 1.
class PlusTest : public dialect::CoreFunction {
 public:
  PlusTest();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::NUMBER}; }
  std::string Syntax() { return "TEST{x,y,z}"; }
};

}  // namespace kestrodyn::plus
