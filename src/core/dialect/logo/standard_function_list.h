// LIST: a new list of its inputs, a list input as one element.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/logo/value_support.h"

namespace kestrodyn::logo {

class StandardFunctionLIST : public LogoReporter {
 public:
  std::vector<types::TokenType> FunctionParams() override {
    return {types::TokenType::NUMBER, types::TokenType::STRING};
  }
  std::string Syntax() { return "LIST word list"; }

 protected:
  Error Report(types::TokenList& stack) override;
};

}  // namespace kestrodyn::logo
