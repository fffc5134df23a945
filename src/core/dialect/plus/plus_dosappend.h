// @dos.append: a DOS-style text file stream without Ctrl-D.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @dos.append{filename}: writing after the content of a sequential file; what the interpreter prints goes into the
// file.
class PlusDOSAPPEND : public dialect::CoreFunction {
 public:
  PlusDOSAPPEND();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING}; }
  std::string Syntax() { return "OPEN{filename}"; }
};

}  // namespace kestrodyn::plus
