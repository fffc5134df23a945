// INT(x) and FIX(x): the largest whole number not above x, in the integer form.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/applesoft/value_function.h"

namespace kestrodyn::applesoft {

class StandardFunctionINT : public ValueFunction {
 public:
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::NUMBER}; }
  std::string Syntax() { return "INT(<number>)"; }

 protected:
  Error Apply(std::span<const dialect::Value> args, dialect::Value& out) override;
};

}  // namespace kestrodyn::applesoft
