// @color.cg: the window's background colour from the lo-res palette.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @color.cg{n}: exactly one value; the window, whichever slot asks, is cleared to entry n remainder the size of the
// slot's LOGR palette. A negative n, or a palette without entries, changes nothing. Acts in both forms; gives 0.
class PlusCGColor : public dialect::CoreFunction {
 public:
  PlusCGColor();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::INTEGER}; }
  std::string Syntax() { return "CGCOLOR{color}"; }
};

}  // namespace kestrodyn::plus
