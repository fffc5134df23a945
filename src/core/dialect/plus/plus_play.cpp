// @audio.play: a sound file handed to the machine helpers.
#include "core/dialect/plus/plus_play.h"

#include "core/dialect/plus/support.h"
#include "core/hardware/apple2helpers/audio.h"
#include "files/path.h"

namespace kestrodyn::plus {

PlusPlay::PlusPlay() {
  Name = "PLAY";
  MinParams = 1;
  MaxParams = 2;
  Stack->Open = true;
}

Error PlusPlay::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  const std::string file = Stack->Content[0]->Content;
  const bool wait = Stack->Size() > 1 && Stack->Content[1]->AsInteger() != 0;
  interfaces::Interpretable* ent = GetEntity();
  if (!ent) return {};
  // The 0 is the program's only sign of a file that does not play.
  auto [count, err] = apple2helpers::PlayAudio(*ent, files::GetPath(file), files::GetFilename(file), wait);
  PushNumber(*this, err ? 0 : 1);
  return {};
}

}  // namespace kestrodyn::plus
