// @system.pause: the slot's task waits.
#include "core/dialect/plus/plus_pause.h"

#include "core/dialect/plus/support.h"

namespace kestrodyn::plus {

// Holds the calling task in ProgramWait for the given time, then answers 1, which does not tell a
// full wait from one cut short.
PlusPause::PlusPause() {
  Name = "PAUSE";
  Stack->Open = true;
}

Error PlusPause::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  const int64_t ms = Stack->Pop()->AsInteger();
  if (interfaces::Interpretable* ent = GetEntity()) ProgramWait(*ent, ms);
  PushNumber(*this, 1);
  return {};
}

}  // namespace kestrodyn::plus
