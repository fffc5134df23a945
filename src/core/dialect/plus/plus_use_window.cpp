// @window.use: the active window from the window table.
#include "core/dialect/plus/plus_use_window.h"

#include "core/dialect/plus/support.h"
#include "core/hardware/apple2helpers/apple2helpers.h"

namespace kestrodyn::plus {

// Looks up a window by name, DEFAULT if none is given, and switches to it only when Query is
// clear; either way the empty text is the result.
PlusUseWindow::PlusUseWindow() {
  Name = "WINDOW.USE";
  Named(*this, {{"name", types::NewToken(types::TokenType::STRING, "DEFAULT")}});
  Stack->Open = true;
}

Error PlusUseWindow::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  // Leaves the result alone on the stack; the name is read from the named values instead.
  Stack->Clear();
  if (interfaces::Interpretable* ent = GetEntity(); ent && !Query)
    apple2helpers::TextUseWindow(*ent, Value(*this, "name")->Content);
  PushString(*this, "");
  return {};
}

}  // namespace kestrodyn::plus
