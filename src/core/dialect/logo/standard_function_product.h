// PRODUCT: a * b.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/logo/value_support.h"

namespace kestrodyn::logo {

// Declares a reporter of two NUMBER inputs; Report works on the stack it is handed and tells of
// failure through the returned Error.
class StandardFunctionPRODUCT : public LogoReporter {
 public:
  std::vector<types::TokenType> FunctionParams() override {
    return {types::TokenType::NUMBER, types::TokenType::NUMBER};
  }
  std::string Syntax() { return "PRODUCT a b"; }

 protected:
  Error Report(types::TokenList& stack) override;
};

}  // namespace kestrodyn::logo
