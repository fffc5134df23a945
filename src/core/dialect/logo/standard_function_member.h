// MEMBER: a list from the first element equal to the key, ignoring case, or a word from the key's first
// occurrence; the empty word when there is none.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/logo/value_support.h"

namespace kestrodyn::logo {

class StandardFunctionMEMBER : public LogoReporter {
 public:
  std::vector<types::TokenType> FunctionParams() override {
    return {types::TokenType::NUMBER, types::TokenType::STRING};
  }
  std::string Syntax() { return "MEMBER index word|list"; }

 protected:
  Error Report(types::TokenList& stack) override;
};

}  // namespace kestrodyn::logo
