// PNG pictures for fonts and dithering: any bytes decode or are refused, a
// stated size past the bound is refused before pixels are made, and a
// decoded picture holds exactly its size in pixels.

#include <cstdint>

#include "fuzz_input.h"
#include "video/font/decal_font.h"

using namespace kestrodyn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr int kSide = 1024;
  const Result<font::Image> img = font::DecodePNG({data, size}, kSide);
  if (!img.Ok()) return 0;
  KD_FUZZ_CHECK(img->W > 0 && img->H > 0 && img->W <= kSide && img->H <= kSide);
  KD_FUZZ_CHECK(img->RGBA.size() == static_cast<size_t>(img->W) * static_cast<size_t>(img->H) * 4);
  return 0;
}
