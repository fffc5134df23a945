// READWORD: a typed line as one word, blanks included.
#pragma once

#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::logo {

class StandardFunctionREADWORD : public dialect::CoreFunction {
 public:
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {}; }
};

}  // namespace kestrodyn::logo
