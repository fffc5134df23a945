// SGN(x): 1 above 0, -1 below, else 0.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/applesoft/value_function.h"

namespace kestrodyn::applesoft {

// Declares one numeric argument to ValueFunction and does its work in the Apply override, which
// reports failure through the returned Error and the result through out.
class StandardFunctionSGN : public ValueFunction {
 public:
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::NUMBER}; }
  std::string Syntax() { return "SGN(<number>)"; }

 protected:
  Error Apply(std::span<const dialect::Value> args, dialect::Value& out) override;
};

}  // namespace kestrodyn::applesoft
