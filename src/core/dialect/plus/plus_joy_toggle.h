// @paddle.swap: exchanges two of the slot's paddle inputs.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @paddle.swap{a, b}: paddle a's input goes to cell b and b's to a; a equal to b restores every paddle to its own cell
// and gives no value; a paddle outside 0 to 3 is "invalid parameters". Gives 1.
class PlusJoyToggle : public dialect::CoreFunction {
 public:
  PlusJoyToggle();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {}; }
  std::string Syntax() { return "JOYTOGGLE{a,b}"; }
};

}  // namespace kestrodyn::plus
