// @user.name: the service client's user name.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @user.name: the lower-cased name of the last login, "system" before any; no request is made. It takes no
// parameter, so in statement form its empty braces fail the count check.
class PlusUserName : public dialect::CoreFunction {
 public:
  PlusUserName();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {}; }
  std::string Syntax() { return "FIRSTNAME{}"; }
};

}  // namespace kestrodyn::plus
