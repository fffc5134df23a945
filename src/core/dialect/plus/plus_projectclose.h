// @project.close: back to the user's own files.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @project.close{}: the file layer leaves project mode; a name given is ignored. In an expression it gives an empty
// text and does nothing.
class PlusProjectClose : public dialect::CoreFunction {
 public:
  PlusProjectClose();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING}; }
  std::string Syntax() { return "PROJECT.USE{name}"; }
};

}  // namespace kestrodyn::plus
