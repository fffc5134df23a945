// @mode.font: the text screen's size code.
#include "core/dialect/plus/plus_text_mode.h"

#include "core/dialect/plus/support.h"
#include "core/hardware/apple2helpers/apple2helpers.h"

namespace kestrodyn::plus {

PlusTextMode::PlusTextMode() {
  Name = "TEXTMODE";
  Named(*this, {{"mode", types::NewToken(types::TokenType::INTEGER, "0")}});
  Stack->Open = true;
}

Error PlusTextMode::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  const int64_t code = Value(*this, "mode")->AsInteger() % 16;
  // A negative remainder is no size code; stored, it would spill into the colours of the font word.
  if (interfaces::Interpretable* ent = GetEntity(); ent && !Query && code >= 0)
    apple2helpers::SetTextSize(*ent, static_cast<uint64_t>(code));
  PushNumber(*this, 0);
  return {};
}

}  // namespace kestrodyn::plus
