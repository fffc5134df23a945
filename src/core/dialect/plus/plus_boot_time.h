// @system.boottime: when the interpreter was made.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @system.boottime{}: the interpreter's start time in whole seconds since 1970 (UTC); in statement form the empty
// braces fail the count check.
class PlusBootTime : public dialect::CoreFunction {
 public:
  PlusBootTime();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {}; }
  std::string Syntax() { return "UPTIME{}"; }
};

}  // namespace kestrodyn::plus
