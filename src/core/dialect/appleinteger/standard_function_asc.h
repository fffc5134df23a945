// ASC(s) of Integer BASIC: the code of the first character with bit 7 set, 0 for an empty s.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/dialect/applesoft/value_function.h"

namespace kestrodyn::appleinteger {

class StandardFunctionASC : public applesoft::ValueFunction {
 public:
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING}; }
  std::string Syntax() { return "ASC(<string>)"; }

 protected:
  Error Apply(std::span<const dialect::Value> args, dialect::Value& out) override;
};

}  // namespace kestrodyn::appleinteger
