// @dos.del and @dos.rm: a file or an empty folder removed.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @dos.del{path}: the path is below the working folder, a leading "/" included; the default "~" names the root,
// which is never removed.
class PlusDelete : public dialect::CoreFunction {
 public:
  PlusDelete();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING}; }
  std::string Syntax() { return "DEL{path}"; }
};

}  // namespace kestrodyn::plus
