// D-pad sampling: border zones hold a direction; inner moves over 16 units set one, and a
// reversal needs a long move (100 units, or 1.5 times the last move) or it only centres the pad.
#include "vantor/mouse_dpad.h"

#include <algorithm>
#include <cmath>

namespace kestrodyn::vantor {

namespace {

double Length(PadVector v) { return std::hypot(v.X, v.Y); }

double Sign(double v) { return v < 0 ? -1.0 : 1.0; }

}  // namespace

void MouseDPad::Sample(double mx, double my, int width, int height) {
  const int m = static_cast<int>(width * 0.03);
  const auto ix = static_cast<int64_t>(mx);
  const auto iy = static_cast<int64_t>(my);
  std::optional<PadVector> edge;
  if (ix < m) {
    edge = PadVector{-1, 0};
  } else if (ix >= width - m) {
    edge = PadVector{1, 0};
  } else if (iy < m) {
    edge = PadVector{0, -1};
  } else if (iy >= height - m) {
    edge = PadVector{0, 1};
  }
  if (edge) {
    padVector = edge;
    lastMx = mx;
    lastMy = my;
    lastVector.reset();
    return;
  }

  const PadVector v{mx - lastMx, my - lastMy};
  const double len = Length(v);
  if (len < 0.1) return;
  const PadVector n{v.X / len, v.Y / len};
  PadVector vn;
  if (std::abs(n.X) > 0.6) vn.X = Sign(n.X);
  if (std::abs(n.Y) > 0.6) vn.Y = Sign(n.Y);
  if (len > 16) {
    const PadVector pad = padVector.value_or(PadVector{});
    const PadVector last = lastVector.value_or(PadVector{});
    if (Length({pad.X + vn.X, pad.Y + vn.Y}) < 0.1 && len < std::max(1.5 * Length(last), 100.0)) vn = PadVector{};
    padVector = vn;
  }
  lastMx = mx;
  lastMy = my;
  lastVector = v;
}

void MouseDPad::Center(double mx, double my, int64_t now) {
  lastVector.reset();
  lastMx = mx;
  lastMy = my;
  lastDPadSample = now;
  padVector = PadVector{};
}

std::pair<int, int> MouseDPad::Values() const {
  if (!padVector) return {0, 0};
  return {static_cast<int>(std::trunc(padVector->X)), static_cast<int>(std::trunc(padVector->Y))};
}

}  // namespace kestrodyn::vantor
