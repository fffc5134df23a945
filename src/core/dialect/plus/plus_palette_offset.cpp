// @color.offset: palette entry offsets through the machine helpers.
#include "core/dialect/plus/plus_palette_offset.h"

#include "core/dialect/plus/support.h"
#include "core/hardware/apple2helpers/apple2helpers.h"

namespace kestrodyn::plus {

// Takes an entry number and an offset from the argument stack and applies them to eight bitmap
// layers in turn, answering 0.
PlusPaletteOffset::PlusPaletteOffset() {
  Name = "BGCOLOR";
  MinParams = 2;
  MaxParams = 2;
  Stack->Open = true;
}

Error PlusPaletteOffset::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  const int64_t c = Stack->Shift()->AsInteger();
  // Only the low 8 bits are kept, so -56 and 200 both arrive as 200, and 256 becomes 0.
  const auto o = static_cast<int>(Stack->Shift()->AsInteger() & 0xFF);
  if (interfaces::Interpretable* ent = GetEntity()) {
    for (const char* id : {"LOGR", "DLGR", "HGR1", "HGR2", "DHR1", "DHR2", "XGR1", "XGR2"})
      apple2helpers::SetColorOffset(*ent, id, c, o);
  }
  PushNumber(*this, 0);
  return {};
}

}  // namespace kestrodyn::plus
