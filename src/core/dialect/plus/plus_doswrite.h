// @dos.write: a DOS-style text file stream without Ctrl-D.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @dos.write{filename}: writing from the first byte, so the printed text replaces the content; what the interpreter
// prints goes into the file.
class PlusDOSWRITE : public dialect::CoreFunction {
 public:
  PlusDOSWRITE();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING}; }
  std::string Syntax() { return "OPEN{filename}"; }
};

}  // namespace kestrodyn::plus
