// @system.ignoreaudio: whether the slot's speaker stays unheard when the mouse enters the slot.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @system.ignoreaudio{"1" or "0"}: sets or clears the slot's ignore-audio flag; any other text changes nothing. Gives
// 1.
class PlusNoAudio : public dialect::CoreFunction {
 public:
  PlusNoAudio();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING}; }
  std::string Syntax() { return "NOBREAK{TRUE|FALSE}"; }
};

}  // namespace kestrodyn::plus
