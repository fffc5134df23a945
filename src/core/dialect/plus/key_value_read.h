// What @user.getkey and @system.getkey share: the value stored under a key, an empty text when there is none or
// the request fails. The user's store and the system's differ only in their request code.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

class KeyValueRead : public dialect::CoreFunction {
 public:
  explicit KeyValueRead(const char* code);
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING}; }
  std::string Syntax() { return "Activate{name}"; }

 private:
  const char* code_;
};

}  // namespace kestrodyn::plus
