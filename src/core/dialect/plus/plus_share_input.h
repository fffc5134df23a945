// @share.input: text typed into a shared slot.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @share.input{slot,text}: the text for the host to type, sent by the slot's own interpreter; its value is 1.
class PlusShareInput : public dialect::CoreFunction {
 public:
  PlusShareInput();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::NUMBER, types::TokenType::STRING}; }
  std::string Syntax() { return "Login{name,pass,onerror,var}"; }
};

}  // namespace kestrodyn::plus
