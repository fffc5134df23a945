// PEEK(address): a cell of the slot's memory, text cells with their bits up to 15; every read
// pauses the task 1.25 ms.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::applesoft {

class StandardFunctionPEEK : public dialect::CoreFunction {
 public:
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::NUMBER}; }
  std::string Syntax() { return "PEEK(<number>)"; }
};

}  // namespace kestrodyn::applesoft
