// @gfx.cubegr: the vector layer's mixed mode and an empty cube map.
#include "core/dialect/plus/plus_cube_gr.h"

#include "core/dialect/plus/support.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/types/cube_map.h"
#include "core/types/vector_buffer.h"

namespace kestrodyn::plus {

PlusCubeGR::PlusCubeGR() {
  Name = "CubeGR";
  Stack->Open = true;
}

Error PlusCubeGR::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  Stack->Clear();
  interfaces::Interpretable* ent = GetEntity();
  if (!ent) return {};
  apple2helpers::HTab(*ent, 1);
  apple2helpers::VTab(*ent, 21);
  apple2helpers::ClearToBottom(*ent);
  apple2helpers::VectorLayerEnableCustom(*ent, true, true, 80, 48);
  types::CubeMap& cubes = *apple2helpers::VECTOR(*ent).CubeMap;
  cubes.Clear();
  cubes.Render();
  PushNumber(*this, 1);
  return {};
}

}  // namespace kestrodyn::plus
