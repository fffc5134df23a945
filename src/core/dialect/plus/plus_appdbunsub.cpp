// @db.unsub: the client's subscriptions dropped.
#include "core/dialect/plus/plus_appdbunsub.h"

#include "api/client.h"
#include "core/dialect/plus/support.h"

namespace kestrodyn::plus {

// An error from the base call ends the command before the client is asked to drop anything;
// otherwise the subscriptions go first and the constant 0 follows.
PlusAppDBUnsub::PlusAppDBUnsub() {
  Name = "appdb.query{dbname}";
  MinParams = 0;
  MaxParams = 0;
  Stack->Open = true;
}

Error PlusAppDBUnsub::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  api::CONN()->DBUnsubscribeALL();
  PushNumber(*this, 0);
  return {};
}

}  // namespace kestrodyn::plus
