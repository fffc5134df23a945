// @slot.select: the producer's selection.
#include "core/dialect/plus/plus_select_slot.h"

#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"
#include "core/interfaces/producable.h"

namespace kestrodyn::plus {

// Checks the slot number and hands it to the producer reached through the calling interpreter.
PlusSelectSlot::PlusSelectSlot() {
  Name = "SETCLASSICCPU";
  MinParams = 1;
  MaxParams = 1;
  Stack->Open = true;
}

Error PlusSelectSlot::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  const int64_t slot = params.Content[0]->AsInteger();
  interfaces::Interpretable* ent = GetEntity();
  auto producer = ent ? ent->GetProducer() : nullptr;
  // A missing interpreter leaves producer null, so that case and a number such as -1 or 10 give
  // the same error, before a slot is selected or a value pushed.
  if (slot < 0 || slot > 9 || !producer) return Error(kInvalidSlot);
  producer->Select(slot);
  PushNumber(*this, 1);
  return {};
}

}  // namespace kestrodyn::plus
