// @cpu.throttle (system.cputhrottle in Logo and the shell): the statement speed of the slot's language.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @cpu.throttle{percent}: sets the dialect's throttle, the percentage of its base speed that statements run at; 0, a
// negative or a non-finite value changes nothing. Gives 1.
class PlusCPUThrottle : public dialect::CoreFunction {
 public:
  PlusCPUThrottle();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::NUMBER}; }
  std::string Syntax() { return "CPUTHROTTLE{v}"; }
};

}  // namespace kestrodyn::plus
