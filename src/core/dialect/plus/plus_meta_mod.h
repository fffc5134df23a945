// @dos.meta: a file's metadata changed.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @dos.meta{filename, name=value, ...}: each name is set to its value, an empty value removes it; the file name is a
// full path, the working folder is not used.
class PlusMetaMod : public dialect::CoreFunction {
 public:
  PlusMetaMod();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING}; }
  std::string Syntax() { return "METAMOD{filename, name=value, name=value}"; }
};

}  // namespace kestrodyn::plus
