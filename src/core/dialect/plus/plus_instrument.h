// @audio.instrument: an instrument definition for the synthesizer's tone voice.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @audio.instrument{text}: posts the text as the tone voice's instrument through the slot's sound mailbox.
class PlusInstrument : public dialect::CoreFunction {
 public:
  PlusInstrument();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING}; }
  std::string Syntax() { return "PLAY{soundfile}"; }
};

}  // namespace kestrodyn::plus
