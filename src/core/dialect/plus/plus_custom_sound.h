// @audio.sound: a custom tone on the synthesizer's beep voice, with an instrument of its own.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @audio.sound{pitch, duration, instrument}: posts the instrument (when not empty), then the custom tone, through the
// slot's sound mailbox, and waits out the duration on the slot's task; the slot's interrupt or restart ends the wait.
class PlusCustomSound : public dialect::CoreFunction {
 public:
  PlusCustomSound();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::NUMBER, types::TokenType::NUMBER, types::TokenType::STRING}; }
  std::string Syntax() { return "SOUND{f,delay,instrument}"; }
};

}  // namespace kestrodyn::plus
