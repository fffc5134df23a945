// Fills and copies straight on the pixel bytes, one row offset computed per row.
#include "accelimage/accel.h"

#include <algorithm>
#include <cstring>

namespace kestrodyn::accelimage {

namespace {

// The division truncates: 200 scaled by 128 is 25600 / 255 = 100. A factor of 255 leaves the byte
// as it was.
uint8_t Scale(uint8_t b, uint8_t c) { return static_cast<uint8_t>(unsigned{b} * c / 255); }

// The destination rectangle of src placed at p, and the source pixel its corner takes.
struct Placement {
  Rect r;
  Point s;
};

// What clipping cuts off above and left moves the source corner by as much: a 10x10 src with
// corner (0, 0) placed at (-3, 2) gives r from (0, 2) to (7, 12) and s = (3, 0).
Placement Place(const RGBAImage& dest, Point p, const RGBAImage& src) {
  const Rect sb = src.Bounds();
  const Rect target{p.X, p.Y, p.X + sb.Dx(), p.Y + sb.Dy()};
  const Rect r = target.Intersect(dest.Bounds());
  return {r, {sb.X0 + (r.X0 - target.X0), sb.Y0 + (r.Y0 - target.Y0)}};
}

}  // namespace

// Variants are kept in the source image itself, one per packed colour, so the pointer returned
// belongs to i and must not be freed or outlive it. A hit returns without looking at the pixels
// again.
const RGBAImage* GetTintedVariant(const RGBAImage* i, Color c) {
  if (i == nullptr) return nullptr;
  if (!i->tints_) i->tints_ = std::make_unique<std::map<uint32_t, std::unique_ptr<RGBAImage>>>();
  auto& slot = (*i->tints_)[c.Packed()];
  if (slot) return slot.get();
  slot = std::make_unique<RGBAImage>(i->Bounds());
  RGBAImage& out = *slot;
  const uint8_t comp[4] = {c.R, c.G, c.B, c.A};
  const int w = i->Width() * 4;
  // A short pixel buffer tints only the rows it holds.
  int rows = i->Height();
  // Testing Stride first also guards the division, which drops a partial last row: 250 bytes at
  // stride 40 give 6 rows. A row wider than the stride tints nothing.
  if (i->Stride > 0 && w <= i->Stride) rows = std::min<int64_t>(rows, static_cast<int64_t>(i->Pix.size()) / i->Stride);
  else rows = 0;
  for (int y = 0; y < rows; ++y) {
    const uint8_t* s = i->Pix.data() + int64_t{y} * i->Stride;
    uint8_t* d = out.Pix.data() + int64_t{y} * out.Stride;
    for (int k = 0; k < w; ++k) d[k] = Scale(s[k], comp[k & 3]);
  }
  return slot.get();
}

void FillRGBA(RGBAImage& dest, Rect destrect, Color c) {
  const Rect r = destrect.Intersect(dest.Bounds());
  for (int y = r.Y0; y < r.Y1; ++y) {
    uint8_t* d = dest.Pix.data() + dest.PixOffset(r.X0, y);
    for (int x = 0; x < r.Dx(); ++x, d += 4) {
      d[0] = c.R;
      d[1] = c.G;
      d[2] = c.B;
      d[3] = c.A;
    }
  }
}

// Pixels are replaced, alpha included, with no blending. The rows go through memcpy, so the two
// regions must not overlap in memory.
void DrawImageRGBA(RGBAImage& dest, Point p, const RGBAImage& src) {
  const Placement pl = Place(dest, p, src);
  const size_t n = static_cast<size_t>(pl.r.Dx()) * 4;
  for (int k = 0; k < pl.r.Dy(); ++k)
    std::memcpy(dest.Pix.data() + dest.PixOffset(pl.r.X0, pl.r.Y0 + k), src.Pix.data() + src.PixOffset(pl.s.X, pl.s.Y + k), n);
}

void DrawImageRGBAOffset(RGBAImage& dest, Rect destrect, const RGBAImage& src, Point p) {
  Rect r = destrect.Intersect(dest.Bounds());
  if (r.Empty()) return;
  // The source pixel of r's corner, after skipping what was cut off above and left.
  Point s{p.X + (r.X0 - destrect.X0), p.Y + (r.Y0 - destrect.Y0)};
  // Never read outside src.
  const Rect window = Rect{s.X, s.Y, s.X + r.Dx(), s.Y + r.Dy()}.Intersect(src.Bounds());
  if (window.Empty()) return;
  // r shrinks to match the window, side by side. With destrect (10, 10)-(30, 30) inside dest, p =
  // (-5, 0) and a 16x16 src at the origin, the window is (0, 0)-(15, 16) and r becomes (15,
  // 10)-(30, 26).
  r = {r.X0 + (window.X0 - s.X), r.Y0 + (window.Y0 - s.Y), r.X0 + (window.X1 - s.X), r.Y0 + (window.Y1 - s.Y)};
  const size_t n = static_cast<size_t>(r.Dx()) * 4;
  for (int k = 0; k < r.Dy(); ++k)
    std::memcpy(dest.Pix.data() + dest.PixOffset(r.X0, r.Y0 + k), src.Pix.data() + src.PixOffset(window.X0, window.Y0 + k), n);
}

// The threshold is held against the source alpha before tinting. Pixels below it leave dest
// untouched; the others overwrite it, so a threshold of 0 draws them all.
void DrawImageRGBATintAlpha(RGBAImage& dest, Point p, const RGBAImage& src, Color tint, uint8_t threshold) {
  const Placement pl = Place(dest, p, src);
  for (int k = 0; k < pl.r.Dy(); ++k) {
    uint8_t* d = dest.Pix.data() + dest.PixOffset(pl.r.X0, pl.r.Y0 + k);
    const uint8_t* s = src.Pix.data() + src.PixOffset(pl.s.X, pl.s.Y + k);
    for (int j = 0; j < pl.r.Dx(); ++j, d += 4, s += 4) {
      if (s[3] < threshold) continue;
      d[0] = Scale(s[0], tint.R);
      d[1] = Scale(s[1], tint.G);
      d[2] = Scale(s[2], tint.B);
      d[3] = Scale(s[3], tint.A);
    }
  }
}

// An image that is already RGBA comes back as the same object, sharing its pixels; another kind is
// copied pixel by pixel into a new image with the same bounds, which need not start at 0.
std::shared_ptr<const RGBAImage> ImageRGBA(std::shared_ptr<const Image> src) {
  if (!src) return nullptr;
  if (auto rgba = std::dynamic_pointer_cast<const RGBAImage>(src)) return rgba;
  const Rect b = src->Bounds();
  auto out = std::make_shared<RGBAImage>(b);
  for (int y = b.Y0; y < b.Y1; ++y)
    for (int x = b.X0; x < b.X1; ++x) out->Set(x, y, src->At(x, y));
  return out;
}

}  // namespace kestrodyn::accelimage
