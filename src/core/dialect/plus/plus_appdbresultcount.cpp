// @db.count: the client's waiting rows of a statement.
#include "core/dialect/plus/plus_appdbresultcount.h"

#include "api/client.h"
#include "core/dialect/plus/support.h"

namespace kestrodyn::plus {

// Takes the statement id off the call's stack, asks the client for its count and pushes that as a
// number; when the client returns an error, the error goes back and no value is pushed.
PlusAppDBResultCount::PlusAppDBResultCount() {
  Name = "appdb.resultcount{stmtid}";
  MinParams = 1;
  MaxParams = 1;
  Stack->Open = true;
}

Error PlusAppDBResultCount::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  const int64_t id = Stack->Shift()->AsInteger();
  auto [count, err] = api::CONN()->DBResultCount(static_cast<int>(id));
  if (err) return err;
  PushNumber(*this, count);
  return {};
}

}  // namespace kestrodyn::plus
