// @video.play: plays a session recording back in the slot.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @video.play{file}: plays the recording and returns when it has ended or the slot's interrupt or restart ended it.
// Gives 1.
class PlusRecordPlay : public dialect::CoreFunction {
 public:
  PlusRecordPlay();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {}; }
  std::string Syntax() { return "REBOOT{}"; }
};

}  // namespace kestrodyn::plus
