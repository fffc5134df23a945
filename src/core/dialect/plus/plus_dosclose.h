// @dos.close: a DOS-style text file stream without Ctrl-D.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @dos.close{filename}: the buffer written back when it was written to, and closed; an empty name closes every
// slot's files. Both channels of the interpreter are emptied either way.
class PlusDOSCLOSE : public dialect::CoreFunction {
 public:
  PlusDOSCLOSE();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING}; }
  std::string Syntax() { return "OPEN{filename}"; }
};

}  // namespace kestrodyn::plus
