// The part every bitmap surface shares: walking a vector shape into pending dots, the collision count, the last pen
// position, and lines drawn with a surface's own Plot.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "core/types/hgr_controllable.h"

namespace kestrodyn::hires {

// Shapes are walked on a 280 x 192 grid on every surface.
constexpr int kShapeWidth = 280;
constexpr int kShapeHeight = 192;

// floor(v + 0.5), saturated into the int range.
int Round(double v);

// The pending dots of one shape, keyed x + 280 * y, each changed once however
// often the walk passes it. Storage is made on the first shape and reused, so
// drawing allocates nothing per dot.
class SpriteData {
 public:
  void Reset();
  void Set(int key, int c);
  bool Empty() const { return keys_.empty(); }
  // Keys in the order they were first set.
  const std::vector<int>& Keys() const { return keys_; }
  int Value(int key) const { return values_[static_cast<size_t>(key)]; }

 private:
  std::vector<int> values_;
  std::vector<uint8_t> present_;
  std::vector<int> keys_;
};

// A surface with the shared shape walk; each kind applies the collected dots
// in its own way.
class ShapeSurface : public types::HGRControllable {
 public:
  uint64_t GetCollisionCount() override { return CollisionCount; }
  void SetCollisionCount(uint64_t n) override { CollisionCount = n; }
  std::pair<int, int> GetLastXY() override { return {LASTX, LASTY}; }
  void HgrSpritePlot(int x, int y, int c) override;
  void Shape(const types::ShapeEntry& entry, int x, int y, int scale, double rotation, int c, bool draw) override;

  SpriteData Spritedata;
  uint64_t CollisionCount = 0;
  int LASTX = 0, LASTY = 0;

 protected:
  // Changes every pending dot once; counts collisions into CollisionCount.
  virtual void ApplySprite(bool draw) = 0;
};

// Draws the line from (x0, y0) to (x1, y1) with the surface's Plot, each step
// two dots wide.
void BrenshamLine(int x0, int y0, int x1, int y1, int c, types::HGRControllable& surface);

}  // namespace kestrodyn::hires
