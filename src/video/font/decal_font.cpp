// Building the point lists of a font from its sheets.
#include "video/font/decal_font.h"

#include "accelimage/accel.h"
#include "assets/assets.h"
#include "base/str_printf.h"
#include "fmt/kfmt.h"

namespace kestrodyn::font {

namespace {

// A dot is set when its alpha is at least half.
bool Counts(const Image& sheet, int x, int y, bool inverse) {
  // Dots beyond the sheet's edge count as clear, so a code whose cell lies outside the picture
  // gets an empty normal glyph and a full inverse one instead of a read out of bounds.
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

// Reads each code's cell twice, for set and then for clear dots. f.cpl must already hold this
// sheet's cells per row and be positive, since it divides here.
void LoadGlyphs(DecalFont& f, const Image& sheet, int start, int end) {
  for (bool inverse : {false, true}) {
    f.InverseLoad = inverse;
    auto& glyphs = inverse ? f.GlyphsI : f.GlyphsN;
    for (int i = start; i <= end; i++) {
      // With start 32, 16 cells a row and a pitch of 8 by 8, code 65 is cell 33: column 1, row 2,
      // so its corner is at (8, 16).
      const int ox = ((i - start) % f.cpl) * (f.TextWidth + f.SpacingH);
      const int oy = ((i - start) / f.cpl) * (f.TextHeight + f.SpacingV);
      // Assignment replaces a list left by an earlier range, so the later range wins a shared
      // code, as it does in Glyph.
      glyphs[i] = ReadPoints(sheet, ox, oy, f.TextWidth, f.TextHeight, inverse);
    }
  }
}

constexpr int kSizes[] = {8, 4, 2, 1};

// The place of a size within a code's four; -1 lets Glyph refuse other sizes before it computes an
// index.
int SizePlace(int size) {
  switch (size) {
    case 8: return 0;
    case 4: return 1;
    case 2: return 2;
    case 1: return 3;
    default: return -1;
  }
}

}  // namespace

// A copy of the size's dot image at every counting dot of the code's cell.
const accelimage::RGBAImage* DecalFont::Stamp(const Sheet& sheet, bool inverse, int size, int32_t code) const {
  const int ox = ((code - sheet.Start) % sheet.Cells) * (TextWidth + SpacingH);
  const int oy = ((code - sheet.Start) / sheet.Cells) * (TextHeight + SpacingV);
  const int glyphWidth = 14 * size, glyphHeight = 8 * size;
  // Cut to whole pixels just as NewDecalFont cuts the dot images, so that stamped dots meet edge
  // to edge: size 8 with a 7 x 8 cell gives a 112 x 64 glyph of 16 x 8 dots.
  const int dw = static_cast<int>(static_cast<float>(glyphWidth) / TextWidth);
  const int dh = static_cast<int>(static_cast<float>(glyphHeight) / TextHeight);
  accelimage::RGBAImage g(accelimage::Rect{0, 0, glyphWidth, glyphHeight});
  const accelimage::RGBAImage& dot = Tex.at(size);
  for (int r = 0; r < TextHeight; r++)
    for (int c = 0; c < TextWidth; c++)
      if (Counts(sheet.Picture, ox + c, oy + r, inverse)) accelimage::DrawImageRGBA(g, {c * dw, r * dh}, dot);
  // The caller must hold stamping_, because this grows stamped_. The pointer stays good for as
  // long as the font lives.
  return &stamped_.emplace_back(std::move(g));
}

const accelimage::RGBAImage* DecalFont::Glyph(bool inverse, int size, int32_t code) const {
  const int sizePlace = SizePlace(size);
  // made_ is null in point mode, so such a font has no glyph images at all.
  if (!made_ || sizePlace < 0) return nullptr;
  // A later sheet holds the codes it shares with an earlier one.
  for (auto sheet = sheets_.rbegin(); sheet != sheets_.rend(); ++sheet) {
    if (code < sheet->Start || code > sheet->End) continue;
    // Code 65 in a sheet with Start 32 and First 0 has its eight places from 33 * 8 = 264: size 2
    // is at 266 normal and 270 inverse.
    const size_t place = (sheet->First + static_cast<size_t>(code - sheet->Start)) * 8 + (inverse ? 4 : 0) + sizePlace;
    std::atomic<const accelimage::RGBAImage*>& cell = made_[place];
    // Acquire pairs with the release store below: a task that sees the pointer also sees the
    // finished pixels, without taking the lock.
    if (const accelimage::RGBAImage* g = cell.load(std::memory_order_acquire)) return g;
    std::lock_guard lock(stamping_);
    // Another task may have stamped this glyph while this one waited for the lock; without a
    // second look it would be stamped twice. The mutex already gives the ordering, so relaxed is
    // enough.
    if (const accelimage::RGBAImage* g = cell.load(std::memory_order_relaxed)) return g;
    const accelimage::RGBAImage* g = Stamp(*sheet, inverse, size, code);
    cell.store(g, std::memory_order_release);
    return g;
  }
  return nullptr;
}

size_t DecalFont::GlyphsMade() const {
  std::lock_guard lock(stamping_);
  return stamped_.size();
}

Result<Image> LoadPNG(const std::string& name) {
  auto bytes = assets::Get(name);
  if (!bytes) return bytes.Err();
  return DecodePNG(*bytes);
}

Result<std::shared_ptr<DecalFont>> NewDecalFont(const std::vector<FontRange>& ranges, int sw, int sh, int textWidth,
                                                int textHeight, int hSpace, int vSpace) {
  return NewDecalFont(ranges, sw, sh, textWidth, textHeight, hSpace, vSpace, nullptr, nullptr);
}

Result<std::shared_ptr<DecalFont>> NewDecalFont(const std::vector<FontRange>& ranges, int sw, int sh, int textWidth,
                                                int textHeight, int hSpace, int vSpace, const Image* pixel,
                                                const Image* pixel80) {
  // Positive cell sizes and spacings of at least 0 keep the divisions by cell size and pitch below
  // from dividing by zero.
  if (textWidth <= 0 || textHeight <= 0 || hSpace < 0 || vSpace < 0) return Error("font: bad cell size");
  auto f = std::make_shared<DecalFont>();
  f->ScreenWidth = sw;
  f->ScreenHeight = sh;
  f->TextWidth = textWidth;
  f->TextHeight = textHeight;
  f->SpacingH = hSpace;
  f->SpacingV = vSpace;
  // The dot image alone selects the mode; without it the point lists are filled and Glyph returns
  // null.
  const bool images = pixel != nullptr;
  if (images) {
    // The glyph and dot size fields are overwritten on each turn and keep the values of the last
    // size, 1: a 14 x 8 glyph.
    for (int s : kSizes) {
      f->GlyphHeight = 8 * s;
      f->GlyphWidth = 14 * s;
      f->DotWidth = static_cast<float>(f->GlyphWidth) / textWidth;
      f->DotHeight = static_cast<float>(f->GlyphHeight) / textHeight;
      const Image* dot = s == 1 && pixel80 != nullptr ? pixel80 : pixel;
      f->Tex[s] = ToRGBA(ResizeLanczos3(*dot, static_cast<int>(f->DotWidth), static_cast<int>(f->DotHeight)));
      kfmt::Printf(" Size %d: (%d x %d) glyph, (%f x %f) dots\n ", s, f->GlyphWidth, f->GlyphHeight, f->DotWidth,
                   f->DotHeight);
    }
  }
  size_t codes = 0;
  for (const FontRange& r : ranges) {
    auto sheet = LoadPNG(r.Source);
    if (!sheet) return Error(StrPrintf("Unable to load image buffer from %s: %s\n", r.Source.c_str(), sheet.Err().Text().c_str()));
    f->cpl = sheet->W / (textWidth + hSpace);
    // Both LoadGlyphs and Stamp divide by the cells per row, so a zero must stop here.
    if (f->cpl <= 0) return Error("font: sheet " + r.Source + " is narrower than one cell");
    if (!images) {
      LoadGlyphs(*f, *sheet, r.Start, r.End);
      continue;
    }
    // Glyph images are stamped when first asked for: a screen shows few of the codes, at one or two sizes.
    f->InverseLoad = true;
    if (r.End < r.Start) continue;
    // The sheet keeps its picture because Stamp reads the dots from it later; First is the number
    // of codes in the sheets before it.
    f->sheets_.push_back({.Start = r.Start, .End = r.End, .Cells = f->cpl, .First = codes, .Picture = std::move(*sheet)});
    // Both ends are included: 32 to 288 is 257 codes, so a following sheet's places start at 257 *
    // 8 = 2056.
    codes += static_cast<size_t>(r.End - r.Start) + 1;
  }
  // Allocated once the total is known, as atomics cannot be moved into a larger array. make_unique
  // value-initialises them, so each place starts as null, meaning not stamped yet.
  if (images) f->made_ = std::make_unique<std::atomic<const accelimage::RGBAImage*>[]>(codes * 8);
  return f;
}

Result<std::shared_ptr<DecalFont>> LoadNormalFont() {
  auto pixel = LoadPNG("images/pixel-glow-crop-sl.png");
  if (!pixel) return pixel.Err();
  auto pixel80 = LoadPNG("images/pixel-brick.png");
  if (!pixel80) return pixel80.Err();
  // A size 1 glyph is 14 x 8 pixels, so the 1120 x 384 screen holds 80 x 48 of them.
  return NewDecalFont({{32, 288, "fonts/Zu21Normal_0.png"}, {1056, 1536, "fonts/Zu21Alt_0.png"}}, 1120, 384, 7, 8, 1,
                      0, &*pixel, &*pixel80);
}

char32_t HighChar2Unicode(int32_t code) {
  static const std::map<int32_t, char32_t> table = {
      {0x400, 0x263B}, {0x401, 0x2660}, {0x402, 0x2503}, {0x403, 0x2501}, {0x404, 0x2594}, {0x405, 0x2594},
      {0x406, 0x2581}, {0x407, 0x258F}, {0x408, 0x2595}, {0x409, 0x256E}, {0x40A, 0x2570}, {0x40B, 0x256F},
      {0x415, 0x256D}, {0x413, 0x2665}, {0x418, 0x2663}, {0x41A, 0x2666}, {0x411, 0x26AB}, {0x417, 0x26AA},
      {0x41C, 0x2B60}, {0x41D, 0x2B62}, {0x41E, 0x2B61}, {0x41F, 0x2B63}, {0x421, 0x2592}, {0x422, 0x2592},
      {0, 0x25FD},
  };
  // The entry for 0 must stay in the table: at(0) throws without it.
  auto it = table.find(code);
  return it != table.end() ? it->second : table.at(0);
}

}  // namespace kestrodyn::font
