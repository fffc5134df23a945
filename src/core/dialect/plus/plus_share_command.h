// @share.command: a command line typed into a halted shared slot.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @share.command{slot,text}: the host halts the shared slot and types the text and CR, sent by the slot's own
// interpreter; its value is 1.
class PlusShareCommand : public dialect::CoreFunction {
 public:
  PlusShareCommand();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::NUMBER, types::TokenType::STRING}; }
  std::string Syntax() { return "Login{name,pass,onerror,var}"; }
};

}  // namespace kestrodyn::plus
