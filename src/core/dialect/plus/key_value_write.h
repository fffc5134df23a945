// What @user.setkey and @system.setkey share: the value stored under a key, and 1 whatever the service answered.
// The user's store and the system's differ only in their request code.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

class KeyValueWrite : public dialect::CoreFunction {
 public:
  explicit KeyValueWrite(const char* code);
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override {
    return {types::TokenType::STRING, types::TokenType::STRING};
  }
  std::string Syntax() { return "Activate{name}"; }

 private:
  const char* code_;
};

}  // namespace kestrodyn::plus
