// @audio.play: an Ogg Vorbis or WAV file through the slot's audio output.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @audio.play{file[, wait]}: plays the file; with a non-zero wait the slot's next statement waits for the clip. Gives
// 1, or 0 when the file cannot be played.
class PlusPlay : public dialect::CoreFunction {
 public:
  PlusPlay();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING, types::TokenType::NUMBER}; }
  std::string Syntax() { return "PLAY{soundfile}"; }
};

}  // namespace kestrodyn::plus
