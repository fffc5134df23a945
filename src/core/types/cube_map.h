#pragma once

#include <cstdint>

#include "core/types/cube_cells.h"

namespace kestrodyn::types {

class VectorBuffer;

// A sparse grid of coloured unit cubes. Every change rebuilds its buffer's
// whole list, one cube per occupied cell, and writes it to the block.
class CubeMap {
 public:
  CubeMap(VectorBuffer& vb, int width, int height, int depth, int nullColor)
      : maxwidth(width), maxheight(height), maxdepth(depth), nullcolor(nullColor), vb(vb) {}

  bool Within(int x, int y, int z) const {
    return x >= 0 && x < maxwidth && y >= 0 && y < maxheight && z >= 0 && z < maxdepth;
  }
  int ColorAt(int x, int y, int z) const;
  // Sets (or, with the null colour, clears) a cell inside the map and renders.
  void Plot(int x, int y, int z, int color);
  // A three-dimensional Bresenham line along the longest axis; only its part inside the grid is walked, so far
  // ends cost no more than near ones.
  void Line(int64_t x0, int64_t y0, int64_t z0, int64_t x1, int64_t y1, int64_t z1, int color);
  void Clear();
  void Render();

  CubeCells cubes;
  int maxwidth;
  int maxheight;
  int maxdepth;
  int nullcolor;
  VectorBuffer& vb;
};

}  // namespace kestrodyn::types
