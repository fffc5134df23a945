// @font.reset: the text screen's colours and size.
#include "core/dialect/plus/plus_font_reset.h"

#include "core/dialect/plus/support.h"
#include "core/hardware/apple2helpers/apple2helpers.h"

namespace kestrodyn::plus {

// Puts the text colours and size back to fixed defaults through three helper calls, once the
// common parameter step has succeeded.
PlusFontReset::PlusFontReset() {
  Name = "FGCOLOR";
  Named(*this, {{"color", types::NewToken(types::TokenType::INTEGER, "15")}});
  Stack->Open = true;
}

Error PlusFontReset::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  // Without an interpreter, or in an expression, the settings stay as they are and 0 is still
  // pushed.
  if (interfaces::Interpretable* ent = GetEntity(); ent && !Query) {
    apple2helpers::SetFGColor(*ent, 15);
    apple2helpers::SetBGColor(*ent, 0);
    apple2helpers::SetTextSize(*ent, 5);
  }
  PushNumber(*this, 0);
  return {};
}

}  // namespace kestrodyn::plus
