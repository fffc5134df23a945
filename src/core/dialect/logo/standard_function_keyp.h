// KEYP: whether a key waits in the slot's key buffer; nothing is taken.
#pragma once

#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::logo {

class StandardFunctionKEYP : public dialect::CoreFunction {
 public:
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {}; }
};

}  // namespace kestrodyn::logo
