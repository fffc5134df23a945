// @dos.cd: the interpreter's working folder.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @dos.cd{path}: "~" is the root, ".." the folder above, a path from "/" is taken as it is, anything else is
// below the working folder. A target that is no folder leaves the working folder as it was.
class PlusCd : public dialect::CoreFunction {
 public:
  PlusCd();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING}; }
  std::string Syntax() { return "CD{path}"; }
};

}  // namespace kestrodyn::plus
