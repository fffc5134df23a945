// @trigger.def: a condition that calls a line of the running program once it holds.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @trigger.def{condition, line[, slot]}: the condition (double quotes read as single ones) is tested before each
// statement by the slot's interpreter (-1: slots 0 to 7 in turn; default the own slot); the first time it is non-zero
// the program calls the line. "invalid slot" outside -1 to 9 and for a slot without an interpreter. Gives 1.
class PlusTriggerDef : public dialect::CoreFunction {
 public:
  PlusTriggerDef();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::NUMBER, types::TokenType::STRING, types::TokenType::NUMBER}; }
  std::string Syntax() { return "Activate{name}"; }
};

}  // namespace kestrodyn::plus
