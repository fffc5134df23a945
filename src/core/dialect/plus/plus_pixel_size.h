// @gfx.hgrpixel: the dot size of every slot's dot render modes.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @gfx.hgrpixel{size}: in statement form the process-wide pixel-size word becomes size (4 when absent), which the
// front end draws as dots of size / 10 pixels from its next frame. Gives 0.
class PlusPixelSize : public dialect::CoreFunction {
 public:
  PlusPixelSize();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::NUMBER}; }
  std::string Syntax() { return "HGRPIXEL{size}"; }
};

}  // namespace kestrodyn::plus
