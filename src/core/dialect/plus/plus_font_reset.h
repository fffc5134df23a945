// @font.reset: the text screen's colours and size back to white on black at 40 columns.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @font.reset{}: in statement form the characters printed from now on are colour 15 on colour 0 at size code 5;
// those on the screen keep theirs. Its one parameter, "color", is taken and ignored. Gives 0.
class PlusFontReset : public dialect::CoreFunction {
 public:
  PlusFontReset();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::INTEGER}; }
  std::string Syntax() { return "FONTRESET{}"; }
};

}  // namespace kestrodyn::plus
