// PENCOLOR: the pen's colour number.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::logo {

// Declares a reporter without inputs, as the empty FunctionParams says; its value comes from the
// turtle's state, not from the caller.
class StandardFunctionPENCOLOR : public dialect::CoreFunction {
 public:
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {}; }
  std::string Syntax() { return "PENCOLOR word list"; }
};

}  // namespace kestrodyn::logo
