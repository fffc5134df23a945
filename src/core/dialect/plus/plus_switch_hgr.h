// @mode.hgr: a command kept for old programs; it changes nothing.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @mode.hgr{enabled}: writes "Deprecated function" to the process's standard output, in both forms; gives 1.
class PlusSwitchHGR : public dialect::CoreFunction {
 public:
  PlusSwitchHGR();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {}; }
  std::string Syntax() { return "SETCLASSICHGR{}"; }
};

}  // namespace kestrodyn::plus
