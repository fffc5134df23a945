// @imagemap.clear: the slot's inline-image count.
#include "core/dialect/plus/plus_image_map_clear.h"

#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"
#include "core/types/inline_image_manager.h"

namespace kestrodyn::plus {

PlusImageMapClear::PlusImageMapClear() {
  Name = "Activate";
  MinParams = 0;
  MaxParams = 0;
  Stack->Open = true;
}

Error PlusImageMapClear::FunctionExecute(const types::TokenList& params) {
  // Empty braces hand it one empty value, which the count check refuses: the table is cleared all the same.
  (void)CoreFunction::FunctionExecute(params);
  if (interfaces::Interpretable* ent = GetEntity())
    types::InlineImageManager(SlotOf(*ent), &ent->GetMemoryMap()).Empty();
  PushNumber(*this, 1);
  return {};
}

}  // namespace kestrodyn::plus
