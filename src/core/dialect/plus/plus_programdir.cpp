// @dos.programdir: the interpreter's program directory.
#include "core/dialect/plus/plus_programdir.h"

#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::plus {

// Reads the directory from the interpreter the command is bound to and pushes it as a string, once
// the base class has accepted the parameters.
PlusProgramDir::PlusProgramDir() {
  Name = "PROGRAMDIR";
  Named(*this, {{"path", types::NewToken(types::TokenType::STRING, "")}});
  Stack->Open = true;
}

Error PlusProgramDir::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  interfaces::Interpretable* ent = GetEntity();
  // Without an interpreter the call still succeeds, but no text is pushed.
  if (!ent) return {};
  PushString(*this, ent->GetProgramDir());
  return {};
}

}  // namespace kestrodyn::plus
