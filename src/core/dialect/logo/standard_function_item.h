// ITEM: the element or character at a 1-based position; the empty word outside.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/logo/value_support.h"

namespace kestrodyn::logo {

class StandardFunctionITEM : public LogoReporter {
 public:
  std::vector<types::TokenType> FunctionParams() override {
    return {types::TokenType::NUMBER, types::TokenType::STRING};
  }
  std::string Syntax() { return "ITEM index word|list"; }

 protected:
  Error Report(types::TokenList& stack) override;
};

}  // namespace kestrodyn::logo
