// @share.sendmessage: the common step only.
#include "core/dialect/plus/plus_send_msg.h"

#include "core/dialect/plus/support.h"

namespace kestrodyn::plus {

// Declares one named string parameter and leaves execution wholly to the base class, whose error,
// if there is one, is returned unchanged.
PlusSendMsg::PlusSendMsg() {
  Name = "SENDMESSAGE";
  Named(*this, {{"message", types::NewToken(types::TokenType::STRING, "")}});
  Stack->Open = true;
}

Error PlusSendMsg::FunctionExecute(const types::TokenList& params) { return CoreFunction::FunctionExecute(params); }

}  // namespace kestrodyn::plus
