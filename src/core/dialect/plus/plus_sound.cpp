// @audio.tone: a tone through the slot's speaker tone cells, and the wait for its length.
#include "core/dialect/plus/plus_sound.h"

#include <algorithm>
#include <cstdint>

#include "core/dialect/plus/support.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/interpretable.h"
#include "core/types/token.h"

namespace kestrodyn::plus {

PlusSound::PlusSound() {
  Name = "SOUND";
  MinParams = 2;
  MaxParams = 2;
  Stack->Open = true;
}

Error PlusSound::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  types::Token pitchValue = *Stack->Content[0];
  types::Token durationValue = *Stack->Content[1];
  const int64_t pitch = pitchValue.AsInteger();
  const int64_t duration = std::max<int64_t>(durationValue.AsInteger(), 0);
  Stack->Clear();
  if (interfaces::Interpretable* ent = GetEntity()) {
    apple2helpers::Tone(*ent, static_cast<uint64_t>(duration), static_cast<uint64_t>(pitch));
    // A tone cut short by a break stops sounding, as at a restart.
    if (!ProgramWait(*ent, duration)) apple2helpers::BeepReset(*ent);
  }
  Stack->Push(types::NewToken(types::TokenType::NUMBER, "1"));
  return {};
}

}  // namespace kestrodyn::plus
