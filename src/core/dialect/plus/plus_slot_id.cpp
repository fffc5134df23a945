// @slot.id: the own slot.
#include "core/dialect/plus/plus_slot_id.h"

#include "core/dialect/plus/support.h"

namespace kestrodyn::plus {

// Pushes the calling interpreter's slot number once the base class has accepted the call.
PlusSlotID::PlusSlotID() {
  Name = "Activate";
  MinParams = 0;
  MaxParams = 0;
  Stack->Open = true;
}

Error PlusSlotID::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  // Without an interpreter no number is pushed and no error is returned.
  if (interfaces::Interpretable* ent = GetEntity()) PushNumber(*this, SlotOf(*ent));
  return {};
}

}  // namespace kestrodyn::plus
