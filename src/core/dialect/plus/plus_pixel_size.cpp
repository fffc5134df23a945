// @gfx.hgrpixel: the pixel-size word.
#include "core/dialect/plus/plus_pixel_size.h"

#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/memory_map.h"

namespace kestrodyn::plus {

// Stores the size argument in the memory map's pixel-size word and answers 0.
PlusPixelSize::PlusPixelSize() {
  Name = "BGCOLOR";
  Named(*this, {{"size", types::NewToken(types::TokenType::INTEGER, "4")}});
  Stack->Open = true;
}

Error PlusPixelSize::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  // Used inside an expression, the command leaves the word alone and still gives its 0, so reading
  // it has no side effect.
  if (interfaces::Interpretable* ent = GetEntity(); ent && !Query)
    ent->GetMemoryMap().SetPixelSize(static_cast<uint64_t>(Value(*this, "size")->AsInteger()));
  PushNumber(*this, 0);
  return {};
}

}  // namespace kestrodyn::plus
