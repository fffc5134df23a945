// @video.record: a session recording of the slot.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @video.record{name}: records into memory for an empty name, else into the folder of that name. Gives 1.
class PlusRecordStart : public dialect::CoreFunction {
 public:
  PlusRecordStart();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {}; }
  std::string Syntax() { return "REBOOT{}"; }
};

}  // namespace kestrodyn::plus
