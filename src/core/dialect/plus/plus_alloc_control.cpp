// @share.controls: "O", the user and the profile to the host.
#include "core/dialect/plus/plus_alloc_control.h"

#include "core/dialect/plus/share_sessions.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::plus {

PlusAllocControl::PlusAllocControl() {
  Name = "CONTROL";
  MinParams = 3;
  MaxParams = 3;
  Stack->Open = true;
}

Error PlusAllocControl::FunctionExecute(const types::TokenList& params) {
  return AskSession(*this, params, true, [&params](interfaces::Interpretable& session) {
    return session.SetControlProfile(TextAt(params, 1), TextAt(params, 2));
  });
}

}  // namespace kestrodyn::plus
