// @system.showmotd (and the shell's "motd"): the message of the day on the slot's screen.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @system.showmotd{}: prints the message of the day of the last login, each of its lines word-wrapped to the
// screen's width; nothing before a login. Value 0. The service's text is printed without its control characters.
class PlusDisplayMOTD : public dialect::CoreFunction {
 public:
  PlusDisplayMOTD();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {}; }
  std::string Syntax() { return "CONTROL{slot, target}"; }
};

}  // namespace kestrodyn::plus
