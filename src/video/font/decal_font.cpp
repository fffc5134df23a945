// Building the point lists of a font from its sheets.
#include "video/font/decal_font.h"

#include "assets/assets.h"
#include "base/str_printf.h"

namespace kestrodyn::font {

namespace {

// A dot is set when its alpha is at least half.
bool Counts(const Image& sheet, int x, int y, bool inverse) {
  if (x < 0 || y < 0 || x >= sheet.W || y >= sheet.H) return inverse;
  const bool set = sheet.RGBA[(static_cast<size_t>(y) * sheet.W + x) * 4 + 3] >= 128;
  return set != inverse;
}

std::vector<DecalPoint> ReadPoints(const Image& sheet, int ox, int oy, int w, int h, bool inverse) {
  std::vector<DecalPoint> out;
  for (int r = 0; r < h; r++)
    for (int c = 0; c < w; c++)
      if (Counts(sheet, ox + c, oy + r, inverse)) out.push_back({.X = c, .Y = r});
  return out;
}

void LoadGlyphs(DecalFont& f, const Image& sheet, int start, int end) {
  for (bool inverse : {false, true}) {
    f.InverseLoad = inverse;
    auto& glyphs = inverse ? f.GlyphsI : f.GlyphsN;
    for (int i = start; i <= end; i++) {
      const int ox = ((i - start) % f.cpl) * (f.TextWidth + f.SpacingH);
      const int oy = ((i - start) / f.cpl) * (f.TextHeight + f.SpacingV);
      glyphs[i] = ReadPoints(sheet, ox, oy, f.TextWidth, f.TextHeight, inverse);
    }
  }
}

}  // namespace

Result<Image> LoadPNG(const std::string& name) {
  auto bytes = assets::Get(name);
  if (!bytes) return bytes.Err();
  return DecodePNG(*bytes);
}

Result<std::shared_ptr<DecalFont>> NewDecalFont(const std::vector<FontRange>& ranges, int sw, int sh, int textWidth,
                                                int textHeight, int hSpace, int vSpace) {
  if (textWidth <= 0 || textHeight <= 0 || hSpace < 0 || vSpace < 0) return Error("font: bad cell size");
  auto f = std::make_shared<DecalFont>();
  f->ScreenWidth = sw;
  f->ScreenHeight = sh;
  f->TextWidth = textWidth;
  f->TextHeight = textHeight;
  f->SpacingH = hSpace;
  f->SpacingV = vSpace;
  for (const FontRange& r : ranges) {
    auto sheet = LoadPNG(r.Source);
    if (!sheet) return Error(StrPrintf("Unable to load image buffer from %s: %s\n", r.Source.c_str(), sheet.Err().Text().c_str()));
    f->cpl = sheet->W / (textWidth + hSpace);
    if (f->cpl <= 0) return Error("font: sheet " + r.Source + " is narrower than one cell");
    LoadGlyphs(*f, *sheet, r.Start, r.End);
  }
  return f;
}

char32_t HighChar2Unicode(int32_t code) {
  static const std::map<int32_t, char32_t> table = {
      {0x400, 0x263B}, {0x401, 0x2660}, {0x402, 0x2503}, {0x403, 0x2501}, {0x404, 0x2594}, {0x405, 0x2594},
      {0x406, 0x2581}, {0x407, 0x258F}, {0x408, 0x2595}, {0x409, 0x256E}, {0x40A, 0x2570}, {0x40B, 0x256F},
      {0x415, 0x256D}, {0x413, 0x2665}, {0x418, 0x2663}, {0x41A, 0x2666}, {0x411, 0x26AB}, {0x417, 0x26AA},
      {0x41C, 0x2B60}, {0x41D, 0x2B62}, {0x41E, 0x2B61}, {0x41F, 0x2B63}, {0x421, 0x2592}, {0x422, 0x2592},
      {0, 0x25FD},
  };
  auto it = table.find(code);
  return it != table.end() ? it->second : table.at(0);
}

}  // namespace kestrodyn::font
