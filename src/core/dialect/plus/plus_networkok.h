// @system.hasnetwork: whether the network service can be reached.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @system.hasnetwork{}: 1 when the service connection is up, after one attempt to make it again with a new client
// when it dropped, else 0. It reads no parameters and never fails.
class PlusNetworkOK : public dialect::CoreFunction {
 public:
  PlusNetworkOK();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {}; }
  std::string Syntax() { return "BOOTTIME{v}"; }
};

}  // namespace kestrodyn::plus
