// SQR(x): the square root; a negative x is "ILLEGAL QUANTITY ERROR".
#pragma once

#include <string>
#include <vector>

#include "core/dialect/applesoft/value_function.h"

namespace kestrodyn::applesoft {

class StandardFunctionSQR : public ValueFunction {
 public:
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::NUMBER}; }
  std::string Syntax() { return "SQR(<number>)"; }

 protected:
  Error Apply(std::span<const dialect::Value> args, dialect::Value& out) override;
};

}  // namespace kestrodyn::applesoft
