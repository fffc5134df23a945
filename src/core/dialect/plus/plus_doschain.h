// @dos.chain: another program run on from its first line, without Ctrl-D.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @dos.chain{filename}: the program loaded with the current language's LOAD, which runs on at its lowest line;
// variables, files and channels stay as LOAD leaves them. A load that fails is the error returned.
class PlusDOSCHAIN : public dialect::CoreFunction {
 public:
  PlusDOSCHAIN();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING}; }
  std::string Syntax() { return "OPEN{filename}"; }
};

}  // namespace kestrodyn::plus
