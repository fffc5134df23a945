// @layer.masterpos: the master offset of a slot's whole graphics picture.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @layer.masterpos{slotid, x, y, z}: the producer's master layer position of the slot becomes
// ((x - 12.5) / 100, y / 100) and the slot is redrawn; z has no effect. In an expression nothing changes. Gives the
// text 1.
class PlusLayerGlobalPos final : public dialect::CoreFunction {
 public:
  PlusLayerGlobalPos();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override {
    return {types::TokenType::STRING, types::TokenType::NUMBER, types::TokenType::NUMBER, types::TokenType::NUMBER};
  }
  std::string Syntax() { return "LAYER.MASTERPOS{id,x,y,z}"; }
};

}  // namespace kestrodyn::plus
