// PNG decoding for the whole program: the one place that holds the image library.
#include <climits>

#include "base/str_printf.h"
#include "video/font/decal_font.h"

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace kestrodyn::font {

Result<Image> DecodePNG(std::span<const uint8_t> bytes, int maxSide) {
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) return Error("image: unknown format");
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int len = static_cast<int>(bytes.size());
  int w = 0, h = 0, n = 0;
  // The header alone first: a picture's stated size is checked before its pixels are made.
  if (!stbi_info_from_memory(data, len, &w, &h, &n)) return Error(std::string("image: ") + stbi_failure_reason());
  if (w <= 0 || h <= 0 || w > maxSide || h > maxSide)
    return Error(StrPrintf("image: %d x %d is larger than %d x %d", w, h, maxSide, maxSide));
  stbi_uc* px = stbi_load_from_memory(data, len, &w, &h, &n, 4);
  if (!px) return Error(std::string("image: ") + stbi_failure_reason());
  Image img{.W = w, .H = h, .RGBA = std::vector<uint8_t>(px, px + static_cast<size_t>(w) * h * 4)};
  stbi_image_free(px);
  return img;
}

}  // namespace kestrodyn::font
