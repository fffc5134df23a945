// @system.setmotd: the MTD request.
#include "core/dialect/plus/plus_setmotd.h"

#include "api/client.h"
#include "core/dialect/plus/support.h"

namespace kestrodyn::plus {

// Takes the text off the stack, sends it to the service and pushes 0 in its place.
PlusSetMOTD::PlusSetMOTD() {
  Name = "CONTROL";
  MinParams = 1;
  MaxParams = 1;
  Stack->Open = true;
}

Error PlusSetMOTD::FunctionExecute(const types::TokenList& params) {
  // A failed check returns before the Shift, so nothing is sent.
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  (void)api::CONN()->AddMOTD(Stack->Shift()->Content);
  PushNumber(*this, 0);
  return {};
}

}  // namespace kestrodyn::plus
