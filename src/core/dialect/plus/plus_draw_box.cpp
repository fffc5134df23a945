// @system.textbox: the text screen's DrawTextBox.
#include "core/dialect/plus/plus_draw_box.h"

#include <algorithm>

#include "core/dialect/plus/support.h"
#include "core/hardware/apple2helpers/apple2helpers.h"

namespace kestrodyn::plus {

PlusDrawBox::PlusDrawBox() {
  Name = "WINDOW.ADD";
  auto number = [](const char* v) { return types::NewToken(types::TokenType::NUMBER, v); };
  Named(*this, {{"x", number("0")},
                {"y", number("0")},
                {"w", number("40")},
                {"h", number("24")},
                {"content", types::NewToken(types::TokenType::STRING, "")},
                {"shadow", number("0")},
                {"window", number("0")}});
  Stack->Open = true;
}

Error PlusDrawBox::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  Stack->Clear();
  if (interfaces::Interpretable* ent = GetEntity(); ent && !Query) {
    // Any value past 1000 characters puts an edge outside the grid just the same, and keeps the cell arithmetic
    // (characters times up to 8 cells) far from overflow.
    auto size = [&](const char* name) {
      return static_cast<int>(std::clamp<int64_t>(Value(*this, name)->AsInteger(), -1000, 1000));
    };
    apple2helpers::TextDrawBox(*ent, size("x"), size("y"), size("w"), size("h"), Value(*this, "content")->Content,
                               Value(*this, "shadow")->AsInteger() != 0, Value(*this, "window")->AsInteger() != 0);
  }
  PushString(*this, "");
  return {};
}

}  // namespace kestrodyn::plus
