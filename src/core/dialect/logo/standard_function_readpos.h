// READPOS: the read position of the reader's buffer, -1 while it is not in read mode.
#pragma once

#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::logo {

class StandardFunctionREADPOS : public dialect::CoreFunction {
 public:
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {}; }
};

}  // namespace kestrodyn::logo
