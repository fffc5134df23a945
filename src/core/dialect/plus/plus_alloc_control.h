// @share.controls: how a viewer's paddle input reaches a shared slot.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @share.controls{slot,user,profile}: asks the host, through the session of the slot's innermost interpreter, to
// route the user's paddles through the profile (PDL0 to PDL3, JOY0, JOY1 or NONE); its value is 0.
class PlusAllocControl : public dialect::CoreFunction {
 public:
  PlusAllocControl();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::NUMBER, types::TokenType::STRING, types::TokenType::STRING}; }
  std::string Syntax() { return "CONTROL{slot, target}"; }
};

}  // namespace kestrodyn::plus
