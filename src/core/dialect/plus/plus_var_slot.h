// @var.slot: a variable of another slot.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @var.slot{slot, name}: the value of the variable in the interpreter of the slot (taken modulo 10), read on that
// slot's task; "invalid slot" for a negative number or a slot without an interpreter.
class PlusVarSlot : public dialect::CoreFunction {
 public:
  PlusVarSlot();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::NUMBER, types::TokenType::STRING}; }
  std::string Syntax() { return "Activate{name}"; }
};

}  // namespace kestrodyn::plus
