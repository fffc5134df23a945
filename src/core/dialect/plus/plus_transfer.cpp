// @share.transfer: "M" and the user's name to the host.
#include "core/dialect/plus/plus_transfer.h"

#include "core/dialect/plus/share_sessions.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::plus {

PlusTransfer::PlusTransfer() {
  Name = "TRANSFER";
  MinParams = 2;
  MaxParams = 2;
  Stack->Open = true;
}

Error PlusTransfer::FunctionExecute(const types::TokenList& params) {
  return AskSession(*this, params, true, [&params](interfaces::Interpretable& session) {
    return session.TransferRemoteControl(TextAt(params, 1));
  });
}

}  // namespace kestrodyn::plus
