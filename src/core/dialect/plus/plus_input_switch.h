// @system.switch: the slot that receives the producer's lines.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @system.switch{slot}: the producer's context becomes the slot (taken modulo 10); "invalid slot" for a negative number
// or a slot without an interpreter. Gives 1.
class PlusInputSwitch : public dialect::CoreFunction {
 public:
  PlusInputSwitch();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING}; }
  std::string Syntax() { return "Activate{name}"; }
};

}  // namespace kestrodyn::plus
