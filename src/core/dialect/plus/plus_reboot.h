// @system.reboot: a restart of the slot.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @system.reboot{...}: asks for the slot's restart, which its executor carries out at its next turn; any arguments are
// taken, none is checked. Gives 1.
class PlusReboot : public dialect::CoreFunction {
 public:
  PlusReboot();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {}; }
  std::string Syntax() { return "REBOOT{}"; }
};

}  // namespace kestrodyn::plus
