// @project.use: makes a project of the service the root of the file system.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @project.use{name}: when the service says the project exists, the file layer serves it; one that does not exist
// prints "Project does not exist: " and the name, and a file layer that cannot serve it prints why. An empty name
// or a failed request does nothing. In an expression it gives an empty text and does nothing.
class PlusProjectUse : public dialect::CoreFunction {
 public:
  PlusProjectUse();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING}; }
  std::string Syntax() { return "PROJECT.USE{name}"; }
};

}  // namespace kestrodyn::plus
