// @system.ignoreaudio: the slot's ignore-audio flag.
#include "core/dialect/plus/plus_no_audio.h"

#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::plus {

// Turns the text argument into an on or off setting for the slot's flag and answers 1.
PlusNoAudio::PlusNoAudio() {
  Name = "NOBREAK";
  Stack->Open = true;
}

Error PlusNoAudio::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  const auto on = OnOff(Stack->Pop()->Content);
  // Text that OnOff gives no value for leaves the flag untouched, and the answer is still 1.
  if (interfaces::Interpretable* ent = GetEntity(); ent && on) ent->SetIgnoreMyAudio(*on);
  PushNumber(*this, 1);
  return {};
}

}  // namespace kestrodyn::plus
