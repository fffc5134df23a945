// @log.mode: slot 0's log-mode cell and the slot's session recording.
#include "core/dialect/plus/plus_logging.h"

#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/memory_map.h"

namespace kestrodyn::plus {

PlusLogging::PlusLogging() {
  Name = "LOGGING";
  Named(*this, {{"enabled", types::NewToken(types::TokenType::NUMBER, "0")}});
  Stack->Open = true;
}

Error PlusLogging::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  interfaces::Interpretable* ent = GetEntity();
  const int64_t v = Value(*this, "enabled")->AsInteger();
  if (ent && !Query && v >= 0 && v <= 2) {
    ent->StopRecording();
    // The front end reads only slot 0's cell, whichever slot sets it.
    ent->GetMemoryMap().IntSetLogMode(0, static_cast<uint64_t>(v));
    if (v == 2) ent->RecordToggle();
  }
  PushNumber(*this, 1);
  return {};
}

}  // namespace kestrodyn::plus
