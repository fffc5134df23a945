// @system.disableslot: one of slots 1 to 6 hidden and dropped.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @system.disableslot{slot}: ends the slot interpreter's remote connection, hides the slot and disables its
// interpreter; "invalid slot" for any number but 1 to 6. Gives 1.
class PlusDisableSlot : public dialect::CoreFunction {
 public:
  PlusDisableSlot();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {}; }
  std::string Syntax() { return "SETCLASSICCPU{}"; }
};

}  // namespace kestrodyn::plus
