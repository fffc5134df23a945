// @gfx.cubeline: a straight line of voxels in the slot's cube map.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @gfx.cubeline{x0, y0, z0, x1, y1, z1, c}: a 3D Bresenham line from one end to the other, both included, in colour
// c; the voxels outside the grid are left out, and only the part inside it is walked. Gives 1.
class PlusCubeLine final : public dialect::CoreFunction {
 public:
  PlusCubeLine();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return std::vector(7, types::TokenType::NUMBER); }
  std::string Syntax() { return "CubeLine{x0, y0, z0, x1, y1, z1, c}"; }
};

}  // namespace kestrodyn::plus
