// RIGHT$(s, n): the last n characters of s; all of s when n is its length or more, none for n of 0 or
// below.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/applesoft/value_function.h"

namespace kestrodyn::applesoft {

class StandardFunctionRIGHTDollar : public ValueFunction {
 public:
  std::vector<types::TokenType> FunctionParams() override {
    return {types::TokenType::STRING, types::TokenType::NUMBER};
  }
  std::string Syntax() { return "RIGHT$(<string>,<number>)"; }

 protected:
  Error Apply(std::span<const dialect::Value> args, dialect::Value& out) override;
};

}  // namespace kestrodyn::applesoft
