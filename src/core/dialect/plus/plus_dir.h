// @dos.dir and @dos.ls: a folder's listing on the slot's screen.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @dos.dir{path,pattern}: the folder below the working folder ("~" the root), the entries the pattern selects, folders
// first, in columns of 10, 6 and 20 characters.
class PlusDir : public dialect::CoreFunction {
 public:
  PlusDir();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING}; }
  std::string Syntax() { return "DIR{path,spec}"; }
};

}  // namespace kestrodyn::plus
