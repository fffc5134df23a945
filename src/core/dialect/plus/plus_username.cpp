// @user.name: the client's user name.
#include "core/dialect/plus/plus_username.h"

#include "api/client.h"
#include "core/dialect/plus/support.h"

namespace kestrodyn::plus {

// Takes no values and asks the service client for the name only after the base call succeeds, so a
// rejected call returns before reaching the client.
PlusUserName::PlusUserName() {
  Name = "USER.FIRSTNAME";
  MinParams = 0;
  MaxParams = 0;
  Stack->Open = true;
}

Error PlusUserName::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  PushString(*this, api::CONN()->Username());
  return {};
}

}  // namespace kestrodyn::plus
