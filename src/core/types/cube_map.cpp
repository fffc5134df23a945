#include "core/types/cube_map.h"

#include <cstdint>
#include <utility>

#include "core/types/vector_buffer.h"
#include "log/klog.h"

namespace kestrodyn::types {

int CubeMap::ColorAt(int x, int y, int z) const {
  auto it = cubes.find({x, y, z});
  return it == cubes.end() ? nullcolor : it->second;
}

void CubeMap::Plot(int x, int y, int z, int color) {
  klog::Printf("CubeMap.Plot(%d,%d,%d,%d)\n", x, y, z, color);
  if (!Within(x, y, z)) return;
  if (color == nullcolor)
    cubes.erase({x, y, z});
  else
    cubes[{x, y, z}] = color;
  Render();
}

void CubeMap::Clear() {
  cubes.clear();
  Render();
}

void CubeMap::Render() {
  vb.Vectors.clear();
  for (const auto& [pos, color] : cubes) {
    Vector v;
    v.Type = VectorCube;
    v.RGBA = static_cast<uint64_t>(static_cast<int64_t>(color));
    v.X1 = static_cast<float>(pos.X - maxwidth / 2);
    v.Y1 = static_cast<float>(maxheight - pos.Y - 1 - maxheight / 2);
    v.Z1 = static_cast<float>(pos.Z);
    v.X2 = v.Y2 = v.Z2 = 1;
    vb.Vectors.push_back(v);
    klog::Println("CubeMap.Render", pos.X, pos.Y, pos.Z, v);
  }
  // More cubes than the block holds leave the block as it was.
  vb.WriteToMemory();
}

void CubeMap::Line(int x0, int y0, int z0, int x1, int y1, int z1, int color) {
  // 64-bit throughout, so far-apart ends cannot overflow.
  int64_t ax = x0, ay = y0, az = z0, bx = x1, by = y1, bz = z1;
  auto dist = [](int64_t a, int64_t b) { return a < b ? b - a : a - b; };
  const bool swapXY = dist(ay, by) > dist(ax, bx);
  if (swapXY) {
    std::swap(ax, ay);
    std::swap(bx, by);
  }
  const bool swapXZ = dist(az, bz) > dist(ax, bx);
  if (swapXZ) {
    std::swap(ax, az);
    std::swap(bx, bz);
  }
  const int64_t dx = dist(ax, bx), dy = dist(ay, by), dz = dist(az, bz);
  int64_t exy = dx / 2, exz = dx / 2;
  const int64_t sx = ax <= bx ? 1 : -1, sy = ay <= by ? 1 : -1, sz = az <= bz ? 1 : -1;
  int64_t y = ay, z = az;
  for (int64_t x = ax;; x += sx) {
    int64_t c[3] = {x, y, z};
    if (swapXZ) std::swap(c[0], c[2]);
    if (swapXY) std::swap(c[0], c[1]);
    Plot(static_cast<int>(c[0]), static_cast<int>(c[1]), static_cast<int>(c[2]), color);
    if (x == bx) break;
    exy -= dy;
    exz -= dz;
    if (exy < 0) {
      y += sy;
      exy += dx;
    }
    if (exz < 0) {
      z += sz;
      exz += dx;
    }
  }
}

}  // namespace kestrodyn::types
