// RND(n) of Integer BASIC: for n not 0 the integer part of n times a random fraction, for 0 a random fraction.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/dialect/applesoft/value_function.h"

namespace kestrodyn::appleinteger {

class StandardFunctionRND : public applesoft::ValueFunction {
 public:
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::NUMBER}; }
  std::string Syntax() { return "RND(<number>)"; }

 protected:
  Error Apply(std::span<const dialect::Value> args, dialect::Value& out) override;
};

}  // namespace kestrodyn::appleinteger
