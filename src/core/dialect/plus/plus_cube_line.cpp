// @gfx.cubeline: the cube map's Line.
#include "core/dialect/plus/plus_cube_line.h"

#include "core/dialect/plus/support.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/types/cube_map.h"
#include "core/types/vector_buffer.h"

namespace kestrodyn::plus {

PlusCubeLine::PlusCubeLine() {
  Name = "CubeLine";
  MinParams = 7;
  MaxParams = 7;
  Stack->Open = true;
}

Error PlusCubeLine::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  int64_t v[7];
  for (int64_t& n : v) n = Stack->Shift()->AsInteger();
  interfaces::Interpretable* ent = GetEntity();
  if (!ent) return {};
  apple2helpers::VECTOR(*ent).CubeMap->Line(v[0], v[1], v[2], v[3], v[4], v[5], ClampInt(v[6]));
  PushNumber(*this, 1);
  return {};
}

}  // namespace kestrodyn::plus
