// @font.colrot: cycles the colours already on the text screen.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @font.colrot{low, high, change}: every foreground and background index of the slot's current text screen that
// lies in low to high moves change places round that range (also backwards); others, and later output, stay. Acts
// in both forms; gives 0.
class PlusRotPal : public dialect::CoreFunction {
 public:
  PlusRotPal();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override {
    return {types::TokenType::NUMBER, types::TokenType::NUMBER, types::TokenType::NUMBER};
  }
  std::string Syntax() { return "COLROT{low,high,change}"; }
};

}  // namespace kestrodyn::plus
