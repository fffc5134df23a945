// @video.play: a recording played back in the calling slot.
#include "core/dialect/plus/plus_record_play.h"

#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"
#include "fmt/kfmt.h"

namespace kestrodyn::plus {

PlusRecordPlay::PlusRecordPlay() {
  Name = "REBOOT";
  MinParams = 1;
  MaxParams = 1;
  Named(*this, {{"file", types::NewToken(types::TokenType::STRING, "")}});
  Stack->Open = true;
}

Error PlusRecordPlay::FunctionExecute(const types::TokenList& params) {
  kfmt::Println("PLAY");
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  kfmt::Println("Params OK");
  const std::string file = Value(*this, "file")->Content;
  kfmt::Println("fn =", file);
  // A recording that does not open is shown by the interpreter.
  if (interfaces::Interpretable* ent = GetEntity()) ent->PlayRecording(file);
  PushNumber(*this, 1);
  return {};
}

}  // namespace kestrodyn::plus
