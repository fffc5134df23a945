// @image.draw (png.draw in Logo): a PNG picture dithered onto the slot's current graphics page.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @image.draw{image, brightness, method, perceptual}: in statement form clears the current page and draws the file's
// picture in the page's own palette: brightness is the gamma (0.997 when absent), method 0 to 6 picks an error
// diffusion kernel and 7 the ordered 4 x 4 dither (taken remainder 8; a negative method draws nothing), and a
// non-zero perceptual matches colours by the perceptual distance. A missing file draws nothing; bytes that are no
// PNG leave the page cleared. Gives the backdrop name (empty); a file that cannot be read prints "I/O Error" and
// gives nothing.
class PlusPNG2HGR : public dialect::CoreFunction {
 public:
  PlusPNG2HGR();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING}; }
  std::string Syntax() { return "PNG2HGR{image,brightness,method,perceptual}"; }
};

}  // namespace kestrodyn::plus
