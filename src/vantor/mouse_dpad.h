// The mouse as a four-way D-pad: cursor movement, or the cursor resting in a border zone,
// becomes a direction whose components are -1, 0 or +1.
//
//   MouseDPad pad;
//   pad.Sample(mx, my, fbWidth, fbHeight);   // once the cursor has rested (the frame loop)
//   auto [x, y] = pad.Values();              // (0, 0) until a direction was seen
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

namespace kestrodyn::vantor {

struct PadVector {
  double X = 0, Y = 0;
};

class MouseDPad {
 public:
  // Updates padVector from the cursor at (mx, my) in a framebuffer of width x height.
  void Sample(double mx, double my, int width, int height);
  // No direction, and the cursor at (mx, my) is the new rest point.
  void Center(double mx, double my, int64_t now);
  // padVector with each component truncated toward zero; (0, 0) when absent.
  std::pair<int, int> Values() const;

  double lastMx = 0, lastMy = 0;
  std::optional<PadVector> lastVector;
  std::optional<PadVector> padVector;
  int64_t lastDPadSample = 0;
};

}  // namespace kestrodyn::vantor
