// @system.uptime: how long the interpreter has been there.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @system.uptime{}: the whole milliseconds since the interpreter's start time; in statement form the empty braces fail
// the count check.
class PlusUpTime : public dialect::CoreFunction {
 public:
  PlusUpTime();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {}; }
  std::string Syntax() { return "UPTIME{}"; }
};

}  // namespace kestrodyn::plus
