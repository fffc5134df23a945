// What @slot.enable and @slot.disable share: the slot's active-state and layer-state cells set to show or hide it.
// "invalid slot" outside 0 to 9, with no cell written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

class SlotShow : public dialect::CoreFunction {
 public:
  explicit SlotShow(uint64_t state);
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {}; }
  std::string Syntax() { return "SETCLASSICCPU{}"; }

 private:
  uint64_t state_;
};

}  // namespace kestrodyn::plus
