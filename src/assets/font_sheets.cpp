// A build tool: turns the project's glyph source into the two font sheets of the built-in file set, 128 x 256 RGBA
// images of 7 x 8 cells at a pitch of 8 x 8, lit dots opaque white, the rest transparent; and draws the other
// built-in pictures from their text sources (a key of colours and rows of key characters, or a gradient with
// lines of text in the project's typeface).
//
//   kd_font_sheets zu21.glyphs Zu21Normal_0.png Zu21Alt_0.png
//   kd_font_sheets --image ledon.txt ledon.png
#include <algorithm>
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

// Glyph lines are parsed into maps from character code to eight row masks, painted into an RGBA
// buffer in memory and written out as a PNG. Parse serves both modes: main passes its two sections
// on to WriteSheet, while DrawImage keeps the normal section for its text lines. DrawImage carries
// out its source line by line, so later directives paint over earlier ones and the size has to
// come before anything that draws.
constexpr int kWidth = 128, kHeight = 256, kPitch = 8, kCellW = 7, kCellH = 8, kPerRow = kWidth / kPitch;
// Both ends are inclusive. A sheet has 16 x 32 = 512 cells, and the last codes still fit: 0x120 is
// cell 256 and 0x600 is cell 480.
constexpr int kNormalStart = 0x20, kNormalEnd = 0x120, kAltStart = 0x420, kAltEnd = 0x600;

using Glyph = std::array<uint8_t, kCellH>;  // 7-dot rows, bit 6 leftmost

// Reads lines of an optional "w", a hex code with a colon and eight hex rows, into the section
// last named, normal at first. A repeated code replaces the earlier glyph, and a failure leaves
// the glyphs read so far in the maps.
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
    // The colon stays in the text because stoi stops at it: "41:" gives 0x41.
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
      // A narrow glyph has five dots, and the shift centres it in the seven-dot cell: 0x1F becomes
      // 0x3E, leaving bits 6 and 0 dark.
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
    // In the normal sheet, code 0x41 is n = 33, so column 1 of row 2, with its corner at pixel (8,
    // 16).
    const int n = code - start, ox = (n % kPerRow) * kPitch, oy = (n / kPerRow) * kPitch;
    // Only seven of the eight pitch columns are visited, so the eighth stays transparent between
    // neighbours.
    for (int r = 0; r < kCellH; r++)
      for (int c = 0; c < kCellW; c++)
        if (g[r] & (0x40 >> c)) {
          uint8_t* px = &rgba[((oy + r) * kWidth + ox + c) * 4];
          px[0] = px[1] = px[2] = px[3] = 255;
        }
  }
  return stbi_write_png(path, kWidth, kHeight, 4, rgba.data(), kWidth * 4) != 0;
}

bool Hex32(const std::string& t, uint32_t& v) {
  if (t.size() != 8) return false;
  try {
    v = static_cast<uint32_t>(std::stoul(t, nullptr, 16));
  } catch (...) {
    return false;
  }
  return true;
}

// Clips to the image, so text may run over an edge, and replaces the pixel without blending. The
// colour is red first and alpha last: 0xFF8000FF is opaque orange.
void Put(std::vector<uint8_t>& rgba, int w, int h, int x, int y, uint32_t c) {
  if (x < 0 || y < 0 || x >= w || y >= h) return;
  uint8_t* px = &rgba[(static_cast<size_t>(y) * w + x) * 4];
  px[0] = c >> 24, px[1] = c >> 16 & 0xFF, px[2] = c >> 8 & 0xFF, px[3] = c & 0xFF;
}

int DrawImage(const std::string& srcPath, const char* outPath) {
  std::ifstream in(srcPath);
  if (!in) {
    std::fprintf(stderr, "%s: cannot read\n", srcPath.c_str());
    return 1;
  }
  // Without a slash, npos + 1 wraps to 0 and the folder is empty, so a font name is then taken
  // relative to the working directory.
  const std::string dir = srcPath.substr(0, srcPath.find_last_of('/') + 1);
  // A row of -1 means directives are still being read; from 0 up it is the next pixel row to fill.
  int w = 0, h = 0, row = -1, lineNo = 0;
  std::map<char, uint32_t> key;
  std::map<int, Glyph> glyphs, unused;
  std::vector<uint8_t> rgba;
  std::string line;
  auto fail = [&](const char* what) {
    std::fprintf(stderr, "%s:%d: %s\n", srcPath.c_str(), lineNo, what);
    return 1;
  };
  while (std::getline(in, line)) {
    lineNo++;
    // This test precedes the comment and blank line checks because '#' may be a key character.
    // Once rows begin, no directive can follow.
    if (row >= 0) {
      if (row >= h) return fail("more rows than the size");
      if (static_cast<int>(line.size()) != w) return fail("a row must be as wide as the image");
      for (int x = 0; x < w; x++) {
        auto k = key.find(line[x]);
        if (k == key.end()) return fail("a character without a key");
        Put(rgba, w, h, x, row, k->second);
      }
      row++;
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    std::string word;
    s >> word;
    if (word == "size") {
      // The bounds keep the buffer at 64 MiB or less and make it non-empty, which is how the other
      // directives know that a size was given.
      if (!(s >> w >> h) || w <= 0 || h <= 0 || w > 4096 || h > 4096) return fail("bad size");
      rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    } else if (rgba.empty()) {
      return fail("the size comes first");
    } else if (word == "key") {
      std::string ch, col;
      uint32_t c = 0;
      if (!(s >> ch >> col) || ch.size() != 1 || !Hex32(col, c)) return fail("bad key");
      key[ch[0]] = c;
    } else if (word == "rows") {
      row = 0;
    } else if (word == "gradient") {
      std::string a, b;
      uint32_t top = 0, bottom = 0;
      if (!(s >> a >> b) || !Hex32(a, top) || !Hex32(b, bottom)) return fail("bad gradient");
      for (int y = 0; y < h; y++) {
        uint32_t c = 0;
        for (int sh = 0; sh < 32; sh += 8) {
          // Each byte, alpha included, is interpolated as a signed int so that a channel can also
          // fall. With h = 5, going from 0 to 255 gives 127 at y = 2, and the last row gets the
          // bottom colour exactly. The max avoids dividing by zero in an image one row high.
          const int ta = top >> sh & 0xFF, tb = bottom >> sh & 0xFF;
          c |= static_cast<uint32_t>(ta + (tb - ta) * y / std::max(h - 1, 1)) << sh;
        }
        for (int x = 0; x < w; x++) Put(rgba, w, h, x, y, c);
      }
    } else if (word == "font") {
      std::string f;
      s >> f;
      if (!Parse((dir + f).c_str(), glyphs, unused)) return fail("cannot read the font");
    } else if (word == "text") {
      int scale = 0, x0 = 0, y0 = 0;
      std::string col, text;
      uint32_t c = 0;
      if (!(s >> scale >> x0 >> y0 >> col) || !Hex32(col, c) || scale < 1 || scale > 64) return fail("bad text");
      std::getline(s, text);
      // What getline returns starts with the space after the colour; only that one is dropped, so
      // further spaces indent the text.
      if (!text.empty() && text[0] == ' ') text.erase(0, 1);
      for (size_t i = 0; i < text.size(); i++) {
        auto g = glyphs.find(static_cast<unsigned char>(text[i]));
        // A character without a glyph still takes up its cell, since the position comes from i.
        if (g == glyphs.end()) continue;
        // Each dot becomes a square of scale x scale pixels. Characters advance by seven dots, not
        // the sheet's pitch of eight: at scale 2, the third one starts at x0 + 28.
        for (int r = 0; r < kCellH; r++)
          for (int cx = 0; cx < kCellW; cx++)
            if (g->second[r] & (0x40 >> cx))
              for (int dy = 0; dy < scale; dy++)
                for (int dx = 0; dx < scale; dx++)
                  Put(rgba, w, h, x0 + (static_cast<int>(i) * kCellW + cx) * scale + dx, y0 + r * scale + dy, c);
      }
    } else {
      return fail("unknown directive");
    }
  }
  // A picture with no rows directive keeps row at -1 and passes.
  if (row >= 0 && row != h) return fail("fewer rows than the size");
  if (rgba.empty()) return fail("no size");
  return stbi_write_png(outPath, w, h, 4, rgba.data(), w * 4) != 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--image") return DrawImage(argv[2], argv[3]);
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s glyphs normal.png alt.png\n", argv[0]);
    return 2;
  }
  std::map<int, Glyph> normal, altOnly;
  if (!Parse(argv[1], normal, altOnly)) return 1;
  // The alternate sheet starts from the normal glyphs, moved to the alternate codes.
  std::map<int, Glyph> alt;
  for (const auto& [code, g] : normal) alt[code + 0x400] = g;
  // Applied second, so a glyph from the alt section replaces the moved normal one at the same
  // code.
  for (const auto& [code, g] : altOnly) alt[code] = g;
  if (!WriteSheet(argv[2], kNormalStart, kNormalEnd, normal)) return 1;
  if (!WriteSheet(argv[3], kAltStart, kAltEnd, alt)) return 1;
  return 0;
}
