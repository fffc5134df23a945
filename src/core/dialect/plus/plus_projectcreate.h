// @project.new: asks the service for a new project.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @project.new{name}: "Ok" on the stack when the service made the project, else the error's text; an empty name
// does nothing. In an expression it sends nothing and gives an empty text.
class PlusProjectCreate : public dialect::CoreFunction {
 public:
  PlusProjectCreate();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING}; }
  std::string Syntax() { return "PROJCREATE{name}"; }
};

}  // namespace kestrodyn::plus
