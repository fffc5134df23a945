// @auth.register: makes an account with the network service.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @auth.register{user, password, name, gender, age, cell, location, error line, response variable}: the seven
// texts are sent lower-cased. Made: the session token goes into the variable, the user's files are served, value
// 1. Refused: the error text goes into the variable, the program jumps to the error line, the system volumes are
// served, and there is no value.
class PlusAuthRegister : public dialect::CoreFunction {
 public:
  PlusAuthRegister();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override {
    using enum types::TokenType;
    return {STRING, STRING, STRING, STRING, STRING, STRING, STRING, NUMBER, STRING};
  }
  std::string Syntax() { return "Register{name,pass,onerror,var}"; }
};

}  // namespace kestrodyn::plus
