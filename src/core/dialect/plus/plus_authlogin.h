// @auth.login: logs the program's user in to the network service.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @auth.login{user, password, error line, session variable}: user and password are sent lower-cased. Accepted:
// prints "Ok", puts the session token in the variable, serves the user's files, value 1. Refused or unanswered:
// jumps to the error line and serves the system volumes, value 1. No connection: the same jump, and no value.
class PlusAuthLogin : public dialect::CoreFunction {
 public:
  PlusAuthLogin();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override {
    using enum types::TokenType;
    return {STRING, STRING, NUMBER, STRING};
  }
  std::string Syntax() { return "Login{name,pass,onerror,var}"; }
};

}  // namespace kestrodyn::plus
