// @slot.select: the slot that is shown and gets the keyboard.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @slot.select{slot}: the producer selects the slot, hiding every other; "invalid slot" outside 0 to 9. Gives 1.
class PlusSelectSlot : public dialect::CoreFunction {
 public:
  PlusSelectSlot();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {}; }
  std::string Syntax() { return "SETCLASSICCPU{}"; }
};

}  // namespace kestrodyn::plus
