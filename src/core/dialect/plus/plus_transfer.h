// @share.transfer: the ownership of a remote session handed to another viewer.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @share.transfer{slot,user}: asks the host, through the session of the slot's innermost interpreter, to make the
// user the owner; its value is 0.
class PlusTransfer : public dialect::CoreFunction {
 public:
  PlusTransfer();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::NUMBER, types::TokenType::STRING}; }
  std::string Syntax() { return "TRANSFER{slot, target}"; }
};

}  // namespace kestrodyn::plus
