// STR$(x): the text PRINT shows for the number x; a text that is not wholly a number gives "0".
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::applesoft {

class StandardFunctionSTRDollar : public dialect::CoreFunction {
 public:
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::NUMBER}; }
  std::string Syntax() { return "STR$(<string>)"; }
};

}  // namespace kestrodyn::applesoft
