// MID$(s, p[, c]): c characters of s from position p (from 1), to the end without c or for c of -1;
// positions before the first hold nothing, so a start below 1 shortens the result.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/applesoft/value_function.h"

namespace kestrodyn::applesoft {

class StandardFunctionMIDDollar : public ValueFunction {
 public:
  std::vector<types::TokenType> FunctionParams() override {
    return {types::TokenType::STRING, types::TokenType::NUMBER, types::TokenType::NUMBER};
  }
  std::string Syntax() { return "MID$(<string>,<number>,<number>)"; }

 protected:
  Error Apply(std::span<const dialect::Value> args, dialect::Value& out) override;
};

}  // namespace kestrodyn::applesoft
