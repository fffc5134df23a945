// @system.switch: the producer's context.
#include "core/dialect/plus/plus_input_switch.h"

#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"
#include "core/interfaces/producable.h"

namespace kestrodyn::plus {

// Redirects the producer's context to another slot, after checking that the slot has an
// interpreter. The context is changed last, so a refused number leaves it as it was.
PlusInputSwitch::PlusInputSwitch() {
  Name = "Activate";
  Stack->Open = true;
}

Error PlusInputSwitch::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  const int64_t number = Stack->Pop()->AsInteger();
  interfaces::Interpretable* ent = GetEntity();
  if (!ent) return {};
  // This has to come before the modulo, which keeps the sign: -3 % 10 is -3, while 13 % 10 is 3.
  if (number < 0) return Error(kInvalidSlot);
  if (auto target = SlotInterpreter(*ent, number % 10); !target.Ok()) return target.Err();
  (void)ent->GetProducer()->SetContext(number % 10);
  PushNumber(*this, 1);
  return {};
}

}  // namespace kestrodyn::plus
