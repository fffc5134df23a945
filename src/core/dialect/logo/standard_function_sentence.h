// SENTENCE and SE: a new list of its inputs, a list input giving its elements.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/logo/value_support.h"

namespace kestrodyn::logo {

class StandardFunctionSENTENCE : public LogoReporter {
 public:
  std::vector<types::TokenType> FunctionParams() override {
    return std::vector<types::TokenType>(10, types::TokenType::NUMBER);
  }
  std::string Syntax() { return "SENTENCE word list"; }

 protected:
  Error Report(types::TokenList& stack) override;
};

}  // namespace kestrodyn::logo
