// QUOTIENT: a / b in floating point; b = 0 gives +Inf, -Inf or NaN.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/logo/value_support.h"

namespace kestrodyn::logo {

class StandardFunctionQUOTIENT : public LogoReporter {
 public:
  std::vector<types::TokenType> FunctionParams() override {
    return {types::TokenType::NUMBER, types::TokenType::NUMBER};
  }
  std::string Syntax() { return "QUOTIENT a b"; }

 protected:
  Error Report(types::TokenList& stack) override;
};

}  // namespace kestrodyn::logo
