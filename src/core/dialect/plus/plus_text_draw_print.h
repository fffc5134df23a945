// @textdraw.print: text in the pixel font on the graphics screen the slot shows.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @textdraw.print{text}: draws the text (a number's text for a number) at the pen's position, scale and colour
// on the lo-res, double lo-res, hi-res or double hi-res screen shown, clipped to it, and moves the pen one line
// down; with only text or vectors shown nothing changes. Works the same in both forms. Gives 1.
class PlusTextDrawPrint final : public dialect::CoreFunction {
 public:
  PlusTextDrawPrint();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING}; }
  std::string Syntax() { return "TEXTDRAW{text}"; }
};

}  // namespace kestrodyn::plus
