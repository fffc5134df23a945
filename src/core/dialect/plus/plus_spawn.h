// @system.spawn: a child interpreter in the own slot.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @system.spawn{name}: makes a child interpreter of that name, prints "Started " and the name, hands the slot to it and
// switches it to the language of that name ("logo", "int", "fp" or "shell"; any other keeps the parent's). Gives 1.
class PlusSpawn : public dialect::CoreFunction {
 public:
  PlusSpawn();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING}; }
  std::string Syntax() { return "SPAWN{name}"; }
};

}  // namespace kestrodyn::plus
