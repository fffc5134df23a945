// @audio.instrument: the instrument request.
#include "core/dialect/plus/plus_instrument.h"

#include "core/dialect/plus/sound_mailbox.h"
#include "core/dialect/plus/support.h"

namespace kestrodyn::plus {

// Hands the last value of the call, as text, to the sound mailbox helper and pushes 1 when that
// succeeds.
PlusInstrument::PlusInstrument() {
  Name = "PLAY";
  Stack->Open = true;
}

Error PlusInstrument::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  const std::string text = Stack->Pop()->Content;
  if (interfaces::Interpretable* ent = GetEntity()) {
    // A failed post ends the call here, before the 1 is pushed; without an interpreter nothing is
    // posted.
    if (Error err = SendInstrument(*ent, text)) return err;
  }
  PushNumber(*this, 1);
  return {};
}

}  // namespace kestrodyn::plus
