// FILELEN name: the length in bytes of an open data file's buffer.
#pragma once

#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::logo {

class StandardFunctionFILELEN : public dialect::CoreFunction {
 public:
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::WORD}; }
};

}  // namespace kestrodyn::logo
