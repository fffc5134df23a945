// @dos.programdir: the directory the running program was loaded from.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @dos.programdir{}: the program directory as LOAD stored it (with its trailing "/"), empty before any LOAD.
class PlusProgramDir : public dialect::CoreFunction {
 public:
  PlusProgramDir();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING}; }
  std::string Syntax() { return "PROGRAMDIR{}"; }
};

}  // namespace kestrodyn::plus
