// @log.mode: the logging mode: off, the front end's screen logging, or a session recording of the slot.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @log.mode{enabled}: in statement form 0, 1 or 2 stop the slot's recording and set slot 0's log-mode cell; 2 then
// starts a new recording in the next free numbered folder; other values change nothing. Gives 1.
class PlusLogging : public dialect::CoreFunction {
 public:
  PlusLogging();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {}; }
  std::string Syntax() { return "LOGGING{}"; }
};

}  // namespace kestrodyn::plus
