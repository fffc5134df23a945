// @system.monitor: the slot's machine-language monitor.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @system.monitor{}: runs the monitor on the slot's task until the user leaves it or the slot is restarted; its
// arguments are ignored and it gives no value.
class PlusMonitor : public dialect::CoreFunction {
 public:
  PlusMonitor();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {}; }
  std::string Syntax() { return "ALTCASE{n}"; }
};

}  // namespace kestrodyn::plus
