// The cursor commands' common frame.
#include "core/dialect/plus/cursor_command.h"

#include "core/dialect/plus/support.h"

namespace kestrodyn::plus {

// Runs the base step, empties the stack, calls the stored operation only for a statement with an
// interpreter, and then leaves the empty text as the sole result.
CursorCommand::CursorCommand(Operation op) : op_(op) {
  Name = "WINDOW.USE";
  Named(*this, {});
  Stack->Open = true;
}

Error CursorCommand::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  Stack->Clear();
  if (interfaces::Interpretable* ent = GetEntity(); ent && !Query) op_(*ent);
  PushString(*this, "");
  return {};
}

}  // namespace kestrodyn::plus
