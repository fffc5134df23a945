// SCRN(x, y): the colour 0-15 of a point of the 40-column lo-res screen.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::applesoft {

class StandardFunctionSCRN : public dialect::CoreFunction {
 public:
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override {
    return {types::TokenType::NUMBER, types::TokenType::NUMBER};
  }
  std::string Syntax() { return "SCRN(X, Y)"; }
};

}  // namespace kestrodyn::applesoft
