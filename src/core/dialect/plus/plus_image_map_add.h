// @imagemap.add: an inline image for every text cell that holds a character.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @imagemap.add{name, source}: adds to the slot's table of ten entries the first character of name with the source
// (a picture's path), cut to the 99 characters an entry holds; a full table, or an empty name, changes nothing.
// Acts in both forms; gives 1.
class PlusImageMapAdd : public dialect::CoreFunction {
 public:
  PlusImageMapAdd();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING, types::TokenType::STRING}; }
  std::string Syntax() { return "IMAGEMAP{name,source}"; }
};

}  // namespace kestrodyn::plus
