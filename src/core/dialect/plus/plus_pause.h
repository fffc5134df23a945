// @system.pause: a wait on the slot's task.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @system.pause{ms}: waits that many milliseconds; the slot's interrupt or restart ends the wait. Gives 1.
class PlusPause : public dialect::CoreFunction {
 public:
  PlusPause();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::NUMBER}; }
  std::string Syntax() { return "PAUSE{ms}"; }
};

}  // namespace kestrodyn::plus
