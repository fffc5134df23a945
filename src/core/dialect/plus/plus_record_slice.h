// @video.slice: a stretch of a session recording copied into a new one.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @video.slice{file, outfile, start, end}: plays file back to start (ms) and records up to end into outfile. Gives 1; a
// failure is the command's error.
class PlusRecordSlice : public dialect::CoreFunction {
 public:
  PlusRecordSlice();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {}; }
  std::string Syntax() { return "REBOOT{}"; }
};

}  // namespace kestrodyn::plus
