// @dos.param: one start parameter of the running program.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @dos.param{index}: the text of the interpreter's start parameter at the index (the first is 0), the empty text
// outside the list. The index is evaluated, so a non-empty text reads as 1.
class PlusParam : public dialect::CoreFunction {
 public:
  PlusParam();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::NUMBER}; }
  std::string Syntax() { return "PARAM{index}"; }
};

}  // namespace kestrodyn::plus
