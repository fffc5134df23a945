// @gfx.cubeplot: one voxel of the slot's cube map.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @gfx.cubeplot{x, y, z, c}: stores colour c at (x, y, z) of the 80 x 48 x 48 grid, or with colour 0 removes the
// voxel there, and renders the map into the VCTR layer; a voxel outside the grid is ignored. Gives 1.
class PlusCubePlot final : public dialect::CoreFunction {
 public:
  PlusCubePlot();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return std::vector(4, types::TokenType::NUMBER); }
  std::string Syntax() { return "CubePlot{x, y, z, c}"; }
};

}  // namespace kestrodyn::plus
