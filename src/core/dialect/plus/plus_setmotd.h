// @system.setmotd: posts a new message of the day.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @system.setmotd{text}: sends the text to the service as the message of the day; value 0 whatever it answered.
// The message kept from the last login stays until the next login.
class PlusSetMOTD : public dialect::CoreFunction {
 public:
  PlusSetMOTD();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING}; }
  std::string Syntax() { return "CONTROL{slot, target}"; }
};

}  // namespace kestrodyn::plus
