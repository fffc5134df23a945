// EXP(x): e to the power x; past the five-byte range "OVERFLOW ERROR".
#pragma once

#include <string>
#include <vector>

#include "core/dialect/applesoft/value_function.h"

namespace kestrodyn::applesoft {

class StandardFunctionEXP : public ValueFunction {
 public:
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::NUMBER}; }
  std::string Syntax() { return "EXP(<number>)"; }

 protected:
  Error Apply(std::span<const dialect::Value> args, dialect::Value& out) override;
};

}  // namespace kestrodyn::applesoft
