// @window.add: names a rectangle of the text grid.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @window.add{name, sx, sy, ex, ey}: stores the cell bounds (inclusive, in the 80 x 48 grid, unchecked) under the
// name in the text screen's window table, replacing an entry of that name. The defaults redefine "DEFAULT" as the
// whole grid. In an expression nothing changes. Gives the empty text.
class PlusAddWindow final : public dialect::CoreFunction {
 public:
  PlusAddWindow();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING}; }
  std::string Syntax() { return "WINDOW.ADD{name,sx,sy,ex,ey}"; }
};

}  // namespace kestrodyn::plus
