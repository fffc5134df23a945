// @dos.open: a DOS-style text file stream without Ctrl-D.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @dos.open{filename}: the file read into a new buffer (an empty one for a file that does not exist yet); a name
// already open is refused with "FILE ALREADY OPEN".
class PlusDOSOPEN : public dialect::CoreFunction {
 public:
  PlusDOSOPEN();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING}; }
  std::string Syntax() { return "OPEN{filename}"; }
};

}  // namespace kestrodyn::plus
