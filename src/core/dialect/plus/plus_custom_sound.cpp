// @audio.sound: the instrument and custom tone requests, and the wait for the tone's length.
#include "core/dialect/plus/plus_custom_sound.h"

#include <algorithm>

#include "core/dialect/plus/sound_mailbox.h"
#include "core/dialect/plus/support.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::plus {

PlusCustomSound::PlusCustomSound() {
  Name = "SOUND";
  MinParams = 3;
  MaxParams = 3;
  Stack->Open = true;
}

Error PlusCustomSound::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  const int64_t pitch = Stack->Content[0]->AsInteger();
  // A negative length would reach the poller as a tone that never ends.
  const int64_t duration = std::max<int64_t>(Stack->Content[1]->AsInteger(), 0);
  const std::string instrument = Stack->Content[2]->Content;
  interfaces::Interpretable* ent = GetEntity();
  if (!ent) return {};
  if (!instrument.empty()) {
    if (Error err = SendInstrument(*ent, instrument)) return err;
  }
  if (Error err = SendCustomTone(*ent, pitch, duration)) return err;
  // A tone cut short by a break stops sounding, as at a restart.
  if (!ProgramWait(*ent, duration)) apple2helpers::BeepReset(*ent);
  PushNumber(*this, 1);
  return {};
}

}  // namespace kestrodyn::plus
