// @audio.music: a note stream, or a song file, for the synthesizer.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @audio.music{text}: a text ending in ".m" names a song file, read, checked and posted whole as a song; any other text
// is posted as a note stream. A song file that cannot be read or parsed is shown, and gives 0.
class PlusMusic : public dialect::CoreFunction {
 public:
  PlusMusic();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING}; }
  std::string Syntax() { return "MUSIC{soundfile}"; }
};

}  // namespace kestrodyn::plus
