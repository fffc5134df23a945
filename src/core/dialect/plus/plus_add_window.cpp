// @window.add: an entry of the text screen's window table.
#include "core/dialect/plus/plus_add_window.h"

#include "core/dialect/plus/support.h"
#include "core/hardware/apple2helpers/apple2helpers.h"

namespace kestrodyn::plus {

// Collects a name and four cell bounds as named values and, in statement form only, passes them to
// the text screen's window table.
PlusAddWindow::PlusAddWindow() {
  Name = "WINDOW.ADD";
  Named(*this, {{"name", types::NewToken(types::TokenType::STRING, "DEFAULT")},
                {"sx", types::NewToken(types::TokenType::NUMBER, "0")},
                {"sy", types::NewToken(types::TokenType::NUMBER, "0")},
                {"ex", types::NewToken(types::TokenType::NUMBER, "79")},
                {"ey", types::NewToken(types::TokenType::NUMBER, "47")}});
  Stack->Open = true;
}

Error PlusAddWindow::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  // Emptied in both forms, so the empty text pushed at the end is the only entry left.
  Stack->Clear();
  if (interfaces::Interpretable* ent = GetEntity(); ent && !Query) {
    // Each bound is narrowed from the token's wider integer through ClampInt, not by a plain cast.
    auto bound = [&](const char* name) { return ClampInt(Value(*this, name)->AsInteger()); };
    apple2helpers::TextAddWindow(*ent, Value(*this, "name")->Content, bound("sx"), bound("sy"), bound("ex"),
                                 bound("ey"));
  }
  PushString(*this, "");
  return {};
}

}  // namespace kestrodyn::plus
