// @share.command: "S", the text and CR to the host, from the slot's own interpreter.
#include "core/dialect/plus/plus_share_command.h"

#include "core/dialect/plus/share_sessions.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::plus {

PlusShareCommand::PlusShareCommand() {
  Name = "Login";
  MinParams = 2;
  MaxParams = 2;
  Stack->Open = true;
}

Error PlusShareCommand::FunctionExecute(const types::TokenList& params) {
  return AskSession(*this, params, false, [&params](interfaces::Interpretable& slot) {
    (void)slot.SendRemoteCommand(TextAt(params, 1));
    return int64_t{1};
  });
}

}  // namespace kestrodyn::plus
