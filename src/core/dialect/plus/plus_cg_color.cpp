// @color.cg: a LOGR palette entry into the window's background-colour word.
#include "core/dialect/plus/plus_cg_color.h"

#include "core/dialect/plus/support.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/memory_map.h"
#include "core/types/layer_record_mapped.h"

namespace kestrodyn::plus {

PlusCGColor::PlusCGColor() {
  Name = "CGCOLOR";
  MinParams = 1;
  MaxParams = 1;
  Stack->Open = true;
}

Error PlusCGColor::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  const int64_t n = Stack->Pop()->AsInteger();
  interfaces::Interpretable* ent = GetEntity();
  if (ent && n >= 0) {
    auto layer = apple2helpers::GETGFX(*ent, "LOGR");
    // The size is a word a program can poke: 0 names no entry, and past the record's room there is none.
    const uint64_t size = layer->GetPaletteSize();
    const uint64_t index = size ? static_cast<uint64_t>(n) % size : 0;
    if (size && index < static_cast<uint64_t>(types::LayerSpecMapped::kMaxPaletteColors)) {
      if (auto c = layer->GetPaletteColor(static_cast<int>(index)))
        ent->GetMemoryMap().SetBGColor(c->Red, c->Green, c->Blue, c->Alpha);
    }
  }
  PushNumber(*this, 0);
  return {};
}

}  // namespace kestrodyn::plus
