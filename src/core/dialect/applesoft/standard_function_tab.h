// TAB(n), n from 0 to 255, inside PRINT: blanks up to column n (counted from 1) as it is evaluated, never
// leftwards nor beyond the text width; its value is the empty text.
#pragma once

#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::applesoft {

class StandardFunctionTAB : public dialect::CoreFunction {
 public:
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::NUMBER}; }
  std::string Syntax() { return "TAB(<number>)"; }
};

}  // namespace kestrodyn::applesoft
