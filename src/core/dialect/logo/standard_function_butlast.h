// BUTLAST and BL: a list without its last element, a word without its last character.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/logo/value_support.h"

namespace kestrodyn::logo {

class StandardFunctionBUTLAST : public LogoReporter {
 public:
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING}; }
  std::string Syntax() { return "BUTLAST word | list"; }

 protected:
  Error Report(types::TokenList& stack) override;
};

}  // namespace kestrodyn::logo
