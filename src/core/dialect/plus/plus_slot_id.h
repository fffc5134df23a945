// @slot.id: the calling slot's number.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @slot.id{}: the own slot, 0 to 9; in statement form the empty braces fail the count check.
class PlusSlotID : public dialect::CoreFunction {
 public:
  PlusSlotID();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {}; }
  std::string Syntax() { return "Activate{name}"; }
};

}  // namespace kestrodyn::plus
