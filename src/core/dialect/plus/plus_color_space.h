// @image.colorspace (png.colorspace in Logo): a process-wide colour-space number that no drawing consults.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @image.colorspace{mode}: in statement form the number becomes mode remainder 3, kept as an unsigned byte (-1
// keeps 255); gives the number in both forms.
class PlusColorSpace : public dialect::CoreFunction {
 public:
  PlusColorSpace();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {}; }
  std::string Syntax() { return "COLORSPACE{mode}"; }
};

// The number, 0 at start, shared by every slot.
uint8_t PNGColorSpace();

}  // namespace kestrodyn::plus
