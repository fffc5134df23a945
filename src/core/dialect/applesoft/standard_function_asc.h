// ASC(s): the code of the first character of s (65533 for a byte that is no UTF-8); 0 for an empty s.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/applesoft/value_function.h"

namespace kestrodyn::applesoft {

class StandardFunctionASC : public ValueFunction {
 public:
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING}; }
  std::string Syntax() { return "ASC(<string>)"; }

 protected:
  Error Apply(std::span<const dialect::Value> args, dialect::Value& out) override;
};

}  // namespace kestrodyn::applesoft
