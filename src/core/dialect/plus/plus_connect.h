// @share.connect: a remote session from one of this instance's slots to another instance's shared slot.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @share.connect{host,port[,slot]}: the host's access token from the service (none asked for this machine), then a
// session in the slot's innermost interpreter (the caller's slot by default); its value is that slot. A slot
// outside 0 to 9 is "SLOT OUT OF RANGE", with nothing sent.
class PlusConnect : public dialect::CoreFunction {
 public:
  PlusConnect();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING, types::TokenType::NUMBER, types::TokenType::NUMBER}; }
  std::string Syntax() { return "CONNECT{address}"; }
};

}  // namespace kestrodyn::plus
