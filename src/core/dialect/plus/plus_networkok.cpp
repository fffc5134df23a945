// @system.hasnetwork: the service client's connection check.
#include "core/dialect/plus/plus_networkok.h"

#include "api/client.h"
#include "core/dialect/plus/support.h"

namespace kestrodyn::plus {

PlusNetworkOK::PlusNetworkOK() {
  Name = "UPTIME";
  Stack->Open = true;
}

Error PlusNetworkOK::FunctionExecute(const types::TokenList&) {
  PushNumber(*this, api::CONN()->IsConnected() ? 1 : 0);
  return {};
}

}  // namespace kestrodyn::plus
