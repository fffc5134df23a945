// @share.input: "Q" and the text to the host, from the slot's own interpreter.
#include "core/dialect/plus/plus_share_input.h"

#include "core/dialect/plus/share_sessions.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::plus {

PlusShareInput::PlusShareInput() {
  Name = "Login";
  MinParams = 2;
  MaxParams = 2;
  Stack->Open = true;
}

Error PlusShareInput::FunctionExecute(const types::TokenList& params) {
  return AskSession(*this, params, false, [&params](interfaces::Interpretable& slot) {
    (void)slot.SendRemoteText(TextAt(params, 1));
    return int64_t{1};
  });
}

}  // namespace kestrodyn::plus
