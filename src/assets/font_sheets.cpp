// A build tool: turns the project's glyph source into the two font sheets of the built-in file set, 128 x 256 RGBA
// images of 7 x 8 cells at a pitch of 8 x 8, lit dots opaque white, the rest transparent.
//
//   kd_font_sheets zu21.glyphs Zu21Normal_0.png Zu21Alt_0.png
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

constexpr int kWidth = 128, kHeight = 256, kPitch = 8, kCellW = 7, kCellH = 8, kPerRow = kWidth / kPitch;
constexpr int kNormalStart = 0x20, kNormalEnd = 0x120, kAltStart = 0x420, kAltEnd = 0x600;

using Glyph = std::array<uint8_t, kCellH>;  // 7-dot rows, bit 6 leftmost

bool Parse(const char* path, std::map<int, Glyph>& normal, std::map<int, Glyph>& alt) {
  std::ifstream in(path);
  if (!in) return false;
  std::map<int, Glyph>* section = &normal;
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    lineNo++;
    if (line.empty() || line[0] == '#') continue;
    if (line == "normal" || line == "alt") {
      section = line == "normal" ? &normal : &alt;
      continue;
    }
    std::istringstream s(line);
    bool wide = false;
    std::string codeText;
    s >> codeText;
    if (codeText == "w") {
      wide = true;
      s >> codeText;
    }
    if (codeText.empty() || codeText.back() != ':') {
      std::fprintf(stderr, "%s:%d: expected a code and a colon\n", path, lineNo);
      return false;
    }
    Glyph g{};
    for (int r = 0; r < kCellH; r++) {
      unsigned v = 0;
      if (!(s >> std::hex >> v) || v > (wide ? 0x7Fu : 0x1Fu)) {
        std::fprintf(stderr, "%s:%d: expected 8 rows\n", path, lineNo);
        return false;
      }
      g[r] = static_cast<uint8_t>(wide ? v : v << 1);
    }
    (*section)[std::stoi(codeText, nullptr, 16)] = g;
  }
  return true;
}

bool WriteSheet(const char* path, int start, int end, const std::map<int, Glyph>& glyphs) {
  std::vector<uint8_t> rgba(kWidth * kHeight * 4, 0);
  for (const auto& [code, g] : glyphs) {
    if (code < start || code > end) continue;
    const int n = code - start, ox = (n % kPerRow) * kPitch, oy = (n / kPerRow) * kPitch;
    for (int r = 0; r < kCellH; r++)
      for (int c = 0; c < kCellW; c++)
        if (g[r] & (0x40 >> c)) {
          uint8_t* px = &rgba[((oy + r) * kWidth + ox + c) * 4];
          px[0] = px[1] = px[2] = px[3] = 255;
        }
  }
  return stbi_write_png(path, kWidth, kHeight, 4, rgba.data(), kWidth * 4) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s glyphs normal.png alt.png\n", argv[0]);
    return 2;
  }
  std::map<int, Glyph> normal, altOnly;
  if (!Parse(argv[1], normal, altOnly)) return 1;
  // The alternate sheet starts from the normal glyphs, moved to the alternate codes.
  std::map<int, Glyph> alt;
  for (const auto& [code, g] : normal) alt[code + 0x400] = g;
  for (const auto& [code, g] : altOnly) alt[code] = g;
  if (!WriteSheet(argv[2], kNormalStart, kNormalEnd, normal)) return 1;
  if (!WriteSheet(argv[3], kAltStart, kAltEnd, alt)) return 1;
  return 0;
}
