// @dos.read: a DOS-style text file stream without Ctrl-D.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @dos.read{filename}: reading from the first byte; INPUT then takes its values from the file. An empty buffer is
// "FILE NOT FOUND" and is closed.
class PlusDOSREAD : public dialect::CoreFunction {
 public:
  PlusDOSREAD();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING}; }
  std::string Syntax() { return "OPEN{filename}"; }
};

}  // namespace kestrodyn::plus
