// The shape walk and the line drawer shared by the bitmap surfaces.
#include "core/hires/shape_surface.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace kestrodyn::hires {

// Shape turns a vector entry into dots in Spritedata, clipped to the grid by HgrSpritePlot, and
// hands them to the surface's ApplySprite in one go after the walk. BrenshamLine bypasses that
// store and plots straight to the surface.
int Round(double v) {
  const double r = std::floor(v + 0.5);
  // The negated test also catches NaN, and both limits are handled before a cast that would be
  // undefined out of range.
  if (!(r > INT_MIN)) return INT_MIN;
  if (!(r < INT_MAX)) return INT_MAX;
  return static_cast<int>(r);
}

void SpriteData::Reset() {
  // Only flags of listed keys are cleared, so the cost follows the last shape's size, not the
  // grid's.
  for (int k : keys_) present_[static_cast<size_t>(k)] = 0;
  keys_.clear();
}

void SpriteData::Set(int key, int c) {
  if (values_.empty()) {
    values_.resize(kShapeWidth * kShapeHeight);
    present_.resize(kShapeWidth * kShapeHeight);
    keys_.reserve(1024);
  }
  const auto k = static_cast<size_t>(key);
  if (!present_[k]) {
    present_[k] = 1;
    keys_.push_back(key);
  }
  // A repeated dot takes the newest colour but keeps its single key.
  values_[k] = c;
}

void ShapeSurface::HgrSpritePlot(int x, int y, int c) {
  if (x < 0 || x >= kShapeWidth || y < 0 || y >= kShapeHeight) return;
  Spritedata.Set(x + kShapeWidth * y, c);
}

void ShapeSurface::Shape(const types::ShapeEntry& entry, int x, int y, int scale, double rotation, int c,
                         bool draw) {
  Spritedata.Reset();
  CollisionCount = 0;
  // A shape that never moves (no vectors, scale 0) ends where it starts.
  LASTX = x;
  LASTY = y;
  double px = x, py = y;
  // A rotation that is no number draws unrotated; a huge one is reduced at once.
  if (!std::isfinite(rotation)) rotation = 0;
  bool ended = false;
  for (int value : entry) {
    if (value == 0) {
      ended = true;
      break;
    }
    if (value < 0) continue;
    int b = value;
    // Each three-bit section, lowest first, is a direction plus a plot bit of 4. Unrotated, 44
    // plots and moves up (4), then plots and moves right (5); the walk stops once the remaining
    // bits are zero.
    for (int section = 0; section < 3 && b > 0; section++, b >>= 3) {
      const int v = b & 7;
      if (section == 2 && v == 0) continue;
      double angle = rotation + 90.0 * (v % 4);
      if (angle >= 360) angle = std::fmod(angle, 360.0);
      const double rad = angle * std::numbers::pi / 180;
      const double dx = std::sin(rad), dy = std::cos(rad);
      for (int i = 0; i < scale; i++) {
        const int rx = Round(px), ry = Round(py);
        if (v >= 4) HgrSpritePlot(rx, ry, c);
        LASTX = rx;
        LASTY = ry;
        px += dx;
        py -= dy;
      }
    }
  }
  // An entry with no terminating 0 changes no dots, though the last position has moved.
  if (ended) ApplySprite(draw);
  CollisionCount %= 256;
}

void BrenshamLine(int x0, int y0, int x1, int y1, int c, types::HGRControllable& surface) {
  // Widened to 64 bits because the difference of two ints can overflow an int.
  const int64_t dx = std::llabs(int64_t{x1} - x0), dy = std::llabs(int64_t{y1} - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int64_t err = dx - dy;
  int x = x0, y = y0;
  for (;;) {
    surface.Plot(x, y, c);
    surface.Plot(x + 1, y, c);
    if (x == x1 && y == y1) return;
    const int64_t e2 = 2 * err;
    // Both tests use the same e2, so one pass can step diagonally: (0, 0) to (2, 1) visits (1, 0),
    // then (2, 1).
    if (e2 > -dy) {
      err -= dy;
      x += sx;
    }
    if (e2 < dx) {
      err += dx;
      y += sy;
    }
  }
}

}  // namespace kestrodyn::hires
