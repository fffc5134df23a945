// @dos.mkdir: a new folder.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @dos.mkdir{path}: the folder below the working folder; its value is 0 whatever happened, and in an expression
// nothing is made.
class PlusMkDir : public dialect::CoreFunction {
 public:
  PlusMkDir();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING}; }
  std::string Syntax() { return "MKDIR{path}"; }
};

}  // namespace kestrodyn::plus
