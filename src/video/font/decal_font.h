// Fonts built from the font sheets of the built-in file set: for every character, the list of its lit dots and the
// list of its clear dots in a glyph cell (point mode), or, given dot images, ready-made glyph images of four sizes
// (image mode). Free of any window or GL code, so the machine helpers use it too.
//
//   auto font = NewDecalFont({{32, 288, "fonts/Zu21Normal_0.png"}}, 1, 1, 7, 8, 1, 0);
//   for (DecalPoint p : (*font)->GlyphsN[65]) plot(x + p.X, y + p.Y);
//   auto text = LoadNormalFont();                       // image mode: glyphs of 14s x 8s pixels
//   const accelimage::RGBAImage* a = (*text)->Glyph(false, 2, 'A');
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "accelimage/rgba_image.h"
#include "base/error.h"

namespace kestrodyn::font {

struct FontRange {
  int Start = 0, End = 0;  // both included
  std::string Source;      // the sheet's name in the built-in file set
};

struct DecalPoint {
  int X = 0, Y = 0;
  friend bool operator==(const DecalPoint&, const DecalPoint&) = default;
};

// A decoded picture, 8-bit RGBA, row by row.
struct Image {
  int W = 0, H = 0;
  std::vector<uint8_t> RGBA;
};

class DecalFont {
 public:
  int TextWidth = 0, TextHeight = 0;  // glyph cell in dots
  int SpacingH = 0, SpacingV = 0;     // pixels between cells across and down a sheet
  int ScreenWidth = 0, ScreenHeight = 0;
  int cpl = 0;  // cells per sheet row
  bool InverseLoad = false;
  std::map<int32_t, std::vector<DecalPoint>> GlyphsN;  // set dots, in row order
  std::map<int32_t, std::vector<DecalPoint>> GlyphsI;  // clear dots
  std::map<int, accelimage::RGBAImage> Tex;  // image mode: the dot image of each size
  int GlyphWidth = 49, GlyphHeight = 56;
  float DotWidth = 0, DotHeight = 0;

  // Image mode: the normal or inverse glyph image of a size (1, 2, 4, 8) and code, stamped at its first use and
  // kept; null when there is none. Any task may ask.
  const accelimage::RGBAImage* Glyph(bool inverse, int size, int32_t code) const;
  // Glyph images stamped so far.
  size_t GlyphsMade() const;

 private:
  friend Result<std::shared_ptr<DecalFont>> NewDecalFont(const std::vector<FontRange>&, int, int, int, int, int, int,
                                                         const Image*, const Image*);
  struct Sheet {
    int Start = 0, End = 0, Cells = 0;  // codes, both included; cells per row
    size_t First = 0;                   // the place of Start's glyphs in made_
    Image Picture;
  };
  const accelimage::RGBAImage* Stamp(const Sheet& sheet, bool inverse, int size, int32_t code) const;

  std::vector<Sheet> sheets_;
  // Eight places a code (normal and inverse, four sizes), each the glyph once stamped.
  std::unique_ptr<std::atomic<const accelimage::RGBAImage*>[]> made_;
  mutable std::mutex stamping_;
  mutable std::deque<accelimage::RGBAImage> stamped_;  // never moves what it holds
};

// Decodes PNG bytes; pictures wider or taller than maxSide are refused before
// their pixels are decoded.
Result<Image> DecodePNG(std::span<const uint8_t> bytes, int maxSide = 8192);
// A PNG of the built-in file set.
Result<Image> LoadPNG(const std::string& name);

// Builds the point lists of every range's codes from its sheet (cells of
// textWidth x textHeight at a pitch of textWidth + hSpace by textHeight + vSpace).
Result<std::shared_ptr<DecalFont>> NewDecalFont(const std::vector<FontRange>& ranges, int sw, int sh, int textWidth,
                                                int textHeight, int hSpace, int vSpace);

// Image mode: glyph images for sizes 8, 4, 2 and 1, stamped from the dot images (pixel80 serves size 1, pixel the
// others), each scaled to one dot with a Lanczos-3 filter.
Result<std::shared_ptr<DecalFont>> NewDecalFont(const std::vector<FontRange>& ranges, int sw, int sh, int textWidth,
                                                int textHeight, int hSpace, int vSpace, const Image* pixel,
                                                const Image* pixel80);
// The text layers' font: both sheets with the glow and brick dots.
Result<std::shared_ptr<DecalFont>> LoadNormalFont();

// Resamples an image with a Lanczos filter of a = 3 (separable, alpha premultiplied while filtering). Sizes
// below 1 become 1.
Image ResizeLanczos3(const Image& src, int w, int h);
accelimage::RGBAImage ToRGBA(const Image& img);

// The Unicode character a special text-screen code stands for; code 0's entry
// serves every code without one.
char32_t HighChar2Unicode(int32_t code);

}  // namespace kestrodyn::font
