// CubeMap: a sparse grid of coloured unit cubes drawn into a vector buffer, patched cell by cell between renders.
#pragma once

#include <cstdint>

#include "core/types/cube_cells.h"
#include "core/types/vector.h"

namespace kestrodyn::types {

class VectorBuffer;

// A sparse grid of coloured unit cubes. Its buffer's list and block show one
// cube per occupied cell in position order after every change: a whole
// render rebuilds them, and while nobody else has rebuilt or written them
// since, a plot patches only the words its cell moves.
class CubeMap {
 public:
  CubeMap(VectorBuffer& vb, int width, int height, int depth, int nullColor)
      : maxwidth(width), maxheight(height), maxdepth(depth), nullcolor(nullColor), vb(vb) {}

  bool Within(int x, int y, int z) const {
    return x >= 0 && x < maxwidth && y >= 0 && y < maxheight && z >= 0 && z < maxdepth;
  }
  int ColorAt(int x, int y, int z) const;
  // The cube vector of an occupied cell.
  Vector CubeVector(const CubePos& p, int color) const;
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

 private:
  // Changes the cell in the map, the list and the block alike; false, with nothing changed, when the block must be
  // rendered whole.
  bool Patch(const CubePos& p, int color);

  // The buffer's generation right after this map's last whole write, 0 when the block may hold anything else.
  uint64_t written_ = 0;
};

}  // namespace kestrodyn::types
