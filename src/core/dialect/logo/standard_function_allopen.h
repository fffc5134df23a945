// ALLOPEN: the file part of every open buffer's name, of every language and slot.
#pragma once

#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::logo {

class StandardFunctionALLOPEN : public dialect::CoreFunction {
 public:
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {}; }
};

}  // namespace kestrodyn::logo
