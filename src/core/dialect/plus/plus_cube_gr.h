// @gfx.cubegr: a mixed screen of voxels over four text rows, the cube map emptied.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @gfx.cubegr{any}: clears the text screen from row 21 down, shows the VCTR layer at 80 x 48 over the text rows
// 40 to 47 of the grid and empties the cube map. The value is not used. Gives 1.
class PlusCubeGR final : public dialect::CoreFunction {
 public:
  PlusCubeGR();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::NUMBER}; }
  std::string Syntax() { return "CubeGR{}"; }
};

}  // namespace kestrodyn::plus
