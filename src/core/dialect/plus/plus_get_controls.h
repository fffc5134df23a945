// @share.getcontrol: accepted, with no effect.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @share.getcontrol{control,varname}: not even its parameters are read; it never fails.
class PlusGetControls : public dialect::CoreFunction {
 public:
  PlusGetControls();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING}; }
  std::string Syntax() { return "GetControls{type,varname}"; }
};

}  // namespace kestrodyn::plus
