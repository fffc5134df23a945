// @share.sendmessage: accepted, with no effect.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @share.sendmessage{message}: its parameter is read and nothing is sent.
class PlusSendMsg : public dialect::CoreFunction {
 public:
  PlusSendMsg();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING}; }
  std::string Syntax() { return "SendMessage{msg}"; }
};

}  // namespace kestrodyn::plus
