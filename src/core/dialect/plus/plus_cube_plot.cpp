// @gfx.cubeplot: the cube map's Plot.
#include "core/dialect/plus/plus_cube_plot.h"

#include "core/dialect/plus/support.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/types/cube_map.h"
#include "core/types/vector_buffer.h"

namespace kestrodyn::plus {

PlusCubePlot::PlusCubePlot() {
  Name = "CubePlot";
  MinParams = 4;
  MaxParams = 4;
  Stack->Open = true;
}

Error PlusCubePlot::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  int64_t v[4];
  for (int64_t& n : v) n = Stack->Shift()->AsInteger();
  interfaces::Interpretable* ent = GetEntity();
  if (!ent) return {};
  types::CubeMap& cubes = *apple2helpers::VECTOR(*ent).CubeMap;
  // Saturated, so that a far coordinate cannot wrap into the grid.
  cubes.Plot(ClampInt(v[0]), ClampInt(v[1]), ClampInt(v[2]), ClampInt(v[3]));
  PushNumber(*this, 1);
  return {};
}

}  // namespace kestrodyn::plus
