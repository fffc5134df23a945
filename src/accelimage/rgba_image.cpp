// RGBA image storage.
#include "accelimage/rgba_image.h"

#include <algorithm>

namespace kestrodyn::accelimage {

Rect Rect::Intersect(const Rect& o) const {
  Rect r{std::max(X0, o.X0), std::max(Y0, o.Y0), std::min(X1, o.X1), std::min(Y1, o.Y1)};
  // Rectangles that do not meet give inverted edges, such as X0 6 and X1 4 for 0..4 against 6..9,
  // so any empty overlap is returned as the zero rectangle.
  if (r.Empty()) return {};
  return r;
}

RGBAImage::RGBAImage(Rect bounds) : Stride(std::max(bounds.Dx(), 0) * 4), bounds_(bounds) {
  Pix.assign(static_cast<size_t>(Stride) * static_cast<size_t>(std::max(bounds.Dy(), 0)), 0);
}

RGBAImage& RGBAImage::operator=(const RGBAImage& o) {
  if (this == &o) return *this;
  bounds_ = o.bounds_;
  Stride = o.Stride;
  Pix = o.Pix;
  // The cached tints were made from the old pixels; if kept, GetTintedVariant would serve them as
  // copies of the new ones.
  tints_.reset();
  return *this;
}

Color RGBAImage::At(int x, int y) const {
  if (x < bounds_.X0 || x >= bounds_.X1 || y < bounds_.Y0 || y >= bounds_.Y1) return {};
  const uint8_t* p = &Pix[PixOffset(x, y)];
  return {p[0], p[1], p[2], p[3]};
}

void RGBAImage::Set(int x, int y, Color c) {
  if (x < bounds_.X0 || x >= bounds_.X1 || y < bounds_.Y0 || y >= bounds_.Y1) return;
  uint8_t* p = &Pix[PixOffset(x, y)];
  p[0] = c.R;
  p[1] = c.G;
  p[2] = c.B;
  p[3] = c.A;
}

}  // namespace kestrodyn::accelimage
