// @system.textbox: a filled box on the text screen, with an optional shadow, text inside and use as the window.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @system.textbox{x, y, w, h, content, shadow, window}: in characters of the current size, a box of spaces at
// (x, y) of w by h, not drawn at all unless it lies wholly inside the grid; shadow not 0 draws a shadow one
// character thick along its right and bottom edges; content is written inside; window not 0 leaves the box as the
// active window with the cursor at its top left. In an expression nothing is drawn. Gives the empty text.
class PlusDrawBox final : public dialect::CoreFunction {
 public:
  PlusDrawBox();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING}; }
  std::string Syntax() { return "TEXTBOX{x,y,w,h,content,shadow,window}"; }
};

}  // namespace kestrodyn::plus
