// The drawing surface of a bitmap layer (hi-res, double hi-res, indexed colour): what drawing commands, shapes and
// the renderer use of it.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace kestrodyn::types {

// The bytes of one shape definition in table order, ending with a 0.
using ShapeEntry = std::vector<int>;

// A bitmap drawing surface; the bitmap screens implement it, the layer
// records only keep and hand it on. Every dot lives in slot memory, so a
// program that pokes the screen and a drawing command see one picture.
class HGRControllable {
 public:
  virtual ~HGRControllable() = default;

  // Writes v into every word of the surface's block.
  virtual void Clear(uint64_t v) = 0;
  // The displayed colour of one dot (0 outside the surface).
  virtual int ColorAt(int x, int y) = 0;
  // The displayed colours of one line's words.
  virtual std::vector<int> ColorsForScanLine(std::span<const uint64_t> words) = 0;
  virtual void Fill(int c) = 0;
  virtual uint64_t GetCollisionCount() = 0;
  virtual std::pair<int, int> GetLastXY() = 0;
  // Records a pending dot of the shape being drawn.
  virtual void HgrSpritePlot(int x, int y, int c) = 0;
  virtual int OffsetToScanline(int o) = 0;
  // Dots outside the surface are not drawn.
  virtual void Plot(int x, int y, int c) = 0;
  virtual void SetCollisionCount(uint64_t n) = 0;
  // Draws a shape with its start at (x, y); draw false is exclusive-or mode.
  virtual void Shape(const ShapeEntry& entry, int x, int y, int scale, double rotation, int c, bool draw) = 0;
  virtual int XYToOffset(int x, int y) = 0;
};

}  // namespace kestrodyn::types
