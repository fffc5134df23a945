// @system.locase: the slot's alternate character set, which shows lower case and the symbols after it.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @system.locase{mode}: in statement form the set is on for a mode other than 0, off for 0 (also when absent).
// Pushes nothing: in an expression its value is what its stack holds of its own arguments.
class PlusAltCase : public dialect::CoreFunction {
 public:
  PlusAltCase();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::INTEGER}; }
  std::string Syntax() { return "VIDEOMODE{mode}"; }
};

}  // namespace kestrodyn::plus
