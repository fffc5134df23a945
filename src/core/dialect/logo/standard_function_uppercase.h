// UPPERCASE: a word with each character mapped to upper case; the empty word for a list.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/logo/value_support.h"

namespace kestrodyn::logo {

class StandardFunctionUPPERCASE : public LogoReporter {
 public:
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING}; }
  std::string Syntax() { return "UPPERCASE word | list"; }

 protected:
  Error Report(types::TokenList& stack) override;
};

}  // namespace kestrodyn::logo
