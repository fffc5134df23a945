// @video.stop: ends the slot's session recording.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @video.stop{}: stops the slot's recorder, if it has one. Gives 1.
class PlusRecordStop : public dialect::CoreFunction {
 public:
  PlusRecordStop();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {}; }
  std::string Syntax() { return "REBOOT{}"; }
};

}  // namespace kestrodyn::plus
