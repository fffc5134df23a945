// What @audio.stop, @audio.pause and @audio.resume share: one song request posted, and 0 as the result.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

class SongControl : public dialect::CoreFunction {
 public:
  using Sender = Error (*)(interfaces::Interpretable& ent);
  explicit SongControl(Sender send);
  Error FunctionExecute(const types::TokenList& params) override;
  // Nothing in an expression: there the count check fails and nothing is posted.
  std::vector<types::TokenType> FunctionParams() override { return {}; }
  std::string Syntax() { return "PLAY{soundfile}"; }

 private:
  Sender send_;
};

}  // namespace kestrodyn::plus
