// VAL(s): the longest number at the start of s (blanks skipped, so "1 2" is 12 and "1.5.2" is 1.5), 0 when
// s starts with none; past the five-byte range "OVERFLOW ERROR".
#pragma once

#include <string>
#include <vector>

#include "core/dialect/applesoft/value_function.h"

namespace kestrodyn::applesoft {

class StandardFunctionVAL : public ValueFunction {
 public:
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING}; }
  std::string Syntax() { return "VAL(<string>)"; }

 protected:
  Error Apply(std::span<const dialect::Value> args, dialect::Value& out) override;
};

}  // namespace kestrodyn::applesoft
