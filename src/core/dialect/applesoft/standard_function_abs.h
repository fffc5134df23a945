// ABS(x): the absolute value; -0 gives 0.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/applesoft/value_function.h"

namespace kestrodyn::applesoft {

// Plugs into ValueFunction by declaring one numeric argument in FunctionParams and overriding
// Apply, which gets the argument values and fills out or returns an error.
class StandardFunctionABS : public ValueFunction {
 public:
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::NUMBER}; }
  std::string Syntax() { return "ABS(<number>)"; }

 protected:
  Error Apply(std::span<const dialect::Value> args, dialect::Value& out) override;
};

}  // namespace kestrodyn::applesoft
