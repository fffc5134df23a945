// @video.record: the interpreter's recorder started.
#include "core/dialect/plus/plus_record_start.h"

#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::plus {

PlusRecordStart::PlusRecordStart() {
  Name = "REBOOT";
  MinParams = 1;
  MaxParams = 1;
  Stack->Open = true;
}

Error PlusRecordStart::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  // A folder the recorder cannot make is shown by the interpreter.
  if (interfaces::Interpretable* ent = GetEntity()) ent->StartRecording(params.Content[0]->Content);
  PushNumber(*this, 1);
  return {};
}

}  // namespace kestrodyn::plus
