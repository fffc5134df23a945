// @color.rgba: redefines one palette entry of the lo-res and hi-res layers.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @color.rgba{c, r, g, b[, a]}: on LOGR, DLGR, HGR1 and HGR2, those the slot has, entry c remainder the layer's
// palette size becomes red r, green g, blue b and alpha a (255 when absent), each its low 8 bits; a negative c
// changes nothing, and the double and extended hi-res layers keep theirs. Acts in both forms; gives 0.
class PlusPaletteRGBA : public dialect::CoreFunction {
 public:
  PlusPaletteRGBA();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override {
    return {types::TokenType::NUMBER, types::TokenType::NUMBER};
  }
  std::string Syntax() { return "RGBA{c,r,g,b,a}"; }
};

}  // namespace kestrodyn::plus
