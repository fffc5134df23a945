// @video.stop: the interpreter's recorder stopped.
#include "core/dialect/plus/plus_record_stop.h"

#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::plus {

// Has the interpreter stop its recorder once the parameter check has passed.
PlusRecordStop::PlusRecordStop() {
  Name = "REBOOT";
  MinParams = 0;
  // One argument is accepted as well, but its value is not read here.
  MaxParams = 1;
  Stack->Open = true;
}

Error PlusRecordStop::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  if (interfaces::Interpretable* ent = GetEntity()) ent->StopRecording();
  // Pushed even without an interpreter.
  PushNumber(*this, 1);
  return {};
}

}  // namespace kestrodyn::plus
