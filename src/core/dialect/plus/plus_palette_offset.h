// @color.offset: the depth offset of one palette entry on every bitmap layer.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @color.offset{c, o}: on LOGR, DLGR, HGR1, HGR2, DHR1, DHR2, XGR1 and XGR2, those the slot has, entry c remainder
// the layer's palette size gets the offset o as a signed byte (200 is -56); a negative c changes nothing. Acts in
// both forms; gives 0.
class PlusPaletteOffset : public dialect::CoreFunction {
 public:
  PlusPaletteOffset();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override {
    return {types::TokenType::INTEGER, types::TokenType::INTEGER};
  }
  std::string Syntax() { return "OFFSET{c,o}"; }
};

}  // namespace kestrodyn::plus
