// PNG decoding for the whole program: the one place that holds the image library.
#include <climits>
#include <string_view>

#include "base/str_printf.h"
#include "video/font/decal_font.h"

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace kestrodyn::font {

namespace {

// The decoder does not name a reason for every failure.
Error Failed() {
  const char* why = stbi_failure_reason();
  return Error(std::string("image: ") + (why ? why : "corrupt PNG"));
}

// The chunks the decoder would trip over: it copies an empty first IDAT into a buffer it has not made yet, and it
// sizes its buffer by an IDAT's stated length before it finds the bytes missing. Empty when none is found.
const char* ChunkFault(std::span<const uint8_t> b) {
  for (size_t at = 8; at + 8 <= b.size();) {
    const uint32_t length = static_cast<uint32_t>(b[at]) << 24 | static_cast<uint32_t>(b[at + 1]) << 16 |
                            static_cast<uint32_t>(b[at + 2]) << 8 | b[at + 3];
    const std::string_view type(reinterpret_cast<const char*>(&b[at + 4]), 4);
    if (type == "IEND") break;
    if (length > b.size() - at - 8 || b.size() - at - 8 - length < 4) return "chunk runs past the end";
    if (length == 0 && type == "IDAT") return "empty IDAT chunk";
    at += size_t{12} + length;
  }
  return "";
}

}  // namespace

Result<Image> DecodePNG(std::span<const uint8_t> bytes, int maxSide) {
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) return Error("image: unknown format");
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int len = static_cast<int>(bytes.size());
  int w = 0, h = 0, n = 0;
  // The header alone first: a picture's stated size is checked before its pixels are made.
  if (!stbi_info_from_memory(data, len, &w, &h, &n)) return Failed();
  if (w <= 0 || h <= 0 || w > maxSide || h > maxSide)
    return Error(StrPrintf("image: %d x %d is larger than %d x %d", w, h, maxSide, maxSide));
  if (const char* fault = ChunkFault(bytes); *fault) return Error(std::string("image: ") + fault);
  stbi_uc* px = stbi_load_from_memory(data, len, &w, &h, &n, 4);
  if (!px) return Failed();
  Image img{.W = w, .H = h, .RGBA = std::vector<uint8_t>(px, px + static_cast<size_t>(w) * h * 4)};
  stbi_image_free(px);
  return img;
}

}  // namespace kestrodyn::font
