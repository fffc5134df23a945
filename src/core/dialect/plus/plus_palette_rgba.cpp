// @color.rgba: palette entry colours through the machine helpers.
#include "core/dialect/plus/plus_palette_rgba.h"

#include "core/dialect/plus/support.h"
#include "core/hardware/apple2helpers/apple2helpers.h"

namespace kestrodyn::plus {

// Takes an entry number and its colour parts from the argument stack and sets that entry on four
// layers, answering 0.
PlusPaletteRGBA::PlusPaletteRGBA() {
  Name = "BGCOLOR";
  MinParams = 4;
  MaxParams = 5;
  Stack->Open = true;
}

Error PlusPaletteRGBA::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  const int64_t c = Stack->Shift()->AsInteger();
  // Each call removes the next argument, so the calls must stay in red, green, blue order; 300 is
  // cut to 44.
  auto component = [this] { return static_cast<int>(Stack->Shift()->AsInteger() & 0xFF); };
  const int r = component(), g = component(), b = component();
  // Four arguments are gone by now, so anything left is the alpha.
  const int a = Stack->Size() > 0 ? component() : 255;
  if (interfaces::Interpretable* ent = GetEntity()) {
    for (const char* id : {"LOGR", "DLGR", "HGR1", "HGR2"}) apple2helpers::SetColorRGBA(*ent, id, c, r, g, b, a);
  }
  PushNumber(*this, 0);
  return {};
}

}  // namespace kestrodyn::plus
