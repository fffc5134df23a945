// @mode.font (also @font.size): the character size of the text printed from now on.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @mode.font{mode}: in statement form the size code becomes mode remainder 16 (0, the 80 x 48 size, when absent); a
// negative mode leaves the size as it was. Characters on the screen, the cursor and the window stay. Gives 0.
class PlusTextMode : public dialect::CoreFunction {
 public:
  PlusTextMode();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::INTEGER}; }
  std::string Syntax() { return "TEXTMODE{mode}"; }
};

}  // namespace kestrodyn::plus
