// @dos.paramcount: how many start parameters the running program has.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @dos.paramcount{}: the number of the interpreter's start parameters, an INTEGER; parameters given are ignored.
class PlusParamCount : public dialect::CoreFunction {
 public:
  PlusParamCount();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING}; }
  std::string Syntax() { return "PARAMCOUNT{}"; }
};

}  // namespace kestrodyn::plus
