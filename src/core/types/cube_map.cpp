// The cube map at work: cells plotted and cleared, three-dimensional lines, and the vector buffer rendered whole
// or patched where one cell changed.
#include "core/types/cube_map.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "core/memory/memory_control_block.h"
#include "core/memory/words.h"
#include "core/types/vector_buffer.h"
#include "log/klog.h"

namespace kestrodyn::types {

int CubeMap::ColorAt(int x, int y, int z) const {
  auto it = cubes.find({x, y, z});
  return it == cubes.end() ? nullcolor : it->second;
}

Vector CubeMap::CubeVector(const CubePos& p, int color) const {
  Vector v;
  v.Type = VectorCube;
  v.RGBA = static_cast<uint64_t>(static_cast<int64_t>(color));
  v.X1 = static_cast<float>(p.X - maxwidth / 2);
  v.Y1 = static_cast<float>(maxheight - p.Y - 1 - maxheight / 2);
  v.Z1 = static_cast<float>(p.Z);
  v.X2 = v.Y2 = v.Z2 = 1;
  return v;
}

void CubeMap::Plot(int x, int y, int z, int color) {
  klog::Printf("CubeMap.Plot(%d,%d,%d,%d)\n", x, y, z, color);
  if (!Within(x, y, z)) return;
  const CubePos p{x, y, z};
  if (Patch(p, color)) return;
  if (color == nullcolor)
    cubes.erase(p);
  else
    cubes[p] = color;
  Render();
}

bool CubeMap::Patch(const CubePos& p, int color) {
  const auto n = static_cast<int64_t>(cubes.size());
  memory::MemoryControlBlock& block = vb.Data;
  // The guard: the list still holds this map's cubes (no rebuild or whole write by anyone since this map's own),
  // and the block its last write: the count, the last vector and the one at the cell's place, so that a list
  // written over the block word by word, or a restored block, sends the plot to a whole render. A single word
  // poked elsewhere inside the list goes unnoticed until the next whole render.
  if (written_ == 0 || written_ != vb.Generation() || static_cast<int64_t>(vb.Vectors.size()) != n ||
      block.Read(0) != static_cast<uint64_t>(n))
    return false;
  const size_t rank = cubes.Rank(p);
  const bool held = cubes.HoldsAt(rank, p), clear = color == nullcolor;
  const int64_t m = n + (clear && held ? -1 : !clear && !held ? 1 : 0);
  if (!vb.Patchable(std::max(n, m))) return false;
  // Vector k lies at words 2 + 8k to 9 + 8k.
  const memory::WordView view = block.Data[0];
  auto word = [&](int64_t w) { return memory::Load(view[static_cast<size_t>(w)]); };
  const auto k = static_cast<int64_t>(rank);
  if (n > 0 && (!vb.HoldsVector(n - 1) || (k < n && !vb.HoldsVector(k)))) return false;
  // An insert moves the vectors from the cell's rank up by one, an erase moves those after it down; the words past
  // the shorter list stay as they were, as a whole write leaves them. Neighbouring cubes share most of their
  // words, so most moved words already hold their value: those are passed over before the cost of a write.
  auto put = [&](int64_t w, uint64_t v) {
    if (word(w) != v) block.Write(w, v);
  };
  const auto at = vb.Vectors.begin() + static_cast<std::ptrdiff_t>(rank);
  if (m > n) {
    for (int64_t w = 2 + 8 * n - 1; w >= 2 + 8 * k; w--) put(w + 8, word(w));
    cubes.InsertAt(rank, p, color);
    const Vector v = CubeVector(p, color);
    vb.Vectors.insert(at, v);
    Vector::Words words;
    v.MarshalBinaryFixedMemory(words);
    for (size_t w = 0; w < Vector::kWords; w++) put(2 + 8 * k + static_cast<int64_t>(w), words[w]);
    klog::Println("CubeMap.Render", p.X, p.Y, p.Z, v);
  } else if (m < n) {
    for (int64_t w = 2 + 8 * k; w < 2 + 8 * m; w++) put(w, word(w + 8));
    cubes.EraseAt(rank);
    vb.Vectors.erase(at);
  } else if (held && !clear) {
    cubes.ColourAtRank(rank) = color;
    at->RGBA = CubeVector(p, color).RGBA;
    put(2 + 8 * k + 1, at->RGBA);
    klog::Println("CubeMap.Render", p.X, p.Y, p.Z, *at);
  }
  put(0, static_cast<uint64_t>(m));
  put(1, VectorList::kChangedWord);
  return true;
}

void CubeMap::Clear() {
  cubes.clear();
  Render();
}

void CubeMap::Render() {
  vb.ClearVectors();
  for (const auto& [pos, color] : cubes) {
    vb.Vectors.push_back(CubeVector(pos, color));
    klog::Println("CubeMap.Render", pos.X, pos.Y, pos.Z, vb.Vectors.back());
  }
  // More cubes than the block holds leave the block as it was, and the next change renders whole again.
  written_ = vb.WriteToMemory().Ok() ? vb.Generation() : 0;
}

void CubeMap::Line(int64_t x0, int64_t y0, int64_t z0, int64_t x1, int64_t y1, int64_t z1, int color) {
  int64_t ax = x0, ay = y0, az = z0, bx = x1, by = y1, bz = z1;
  // Ends are taken to +-2^61, so that differences fit 64 bits and their products 128.
  constexpr int64_t kFar = int64_t{1} << 61;
  for (int64_t* v : {&ax, &ay, &az, &bx, &by, &bz}) *v = std::clamp(*v, -kFar, kFar);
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
  const int64_t sx = ax <= bx ? 1 : -1, sy = ay <= by ? 1 : -1, sz = az <= bz ? 1 : -1;
  // The leading axis moves one cell a step, so only the steps whose leading coordinate lies inside the grid can
  // plot: the walk starts at the first of them, its error terms where the full walk would have them.
  const int64_t lead = swapXZ ? maxdepth : swapXY ? maxheight : maxwidth;
  const int64_t inFrom = sx > 0 ? -ax : ax - (lead - 1), inTo = sx > 0 ? lead - 1 - ax : ax;
  const int64_t first = std::max<int64_t>(0, inFrom), last = std::min(dx, inTo);
  if (first > last) return;
  // After k steps an error term that starts at dx / 2 and loses d each step has gained dx for each of the
  // ceil((k d - dx / 2) / dx) steps its coordinate took.
  auto steps = [&](int64_t d) {
    const __int128 owed = static_cast<__int128>(first) * d - dx / 2;
    return owed <= 0 ? int64_t{0} : static_cast<int64_t>((owed + dx - 1) / dx);
  };
  const int64_t ny = steps(dy), nz = steps(dz);
  int64_t y = ay + sy * ny, z = az + sz * nz;
  int64_t exy = static_cast<int64_t>(dx / 2 - static_cast<__int128>(first) * dy + static_cast<__int128>(ny) * dx);
  int64_t exz = static_cast<int64_t>(dx / 2 - static_cast<__int128>(first) * dz + static_cast<__int128>(nz) * dx);
  for (int64_t k = first, x = ax + sx * first;; k++, x += sx) {
    int64_t c[3] = {x, y, z};
    if (swapXZ) std::swap(c[0], c[2]);
    if (swapXY) std::swap(c[0], c[1]);
    if (c[0] >= 0 && c[0] < maxwidth && c[1] >= 0 && c[1] < maxheight && c[2] >= 0 && c[2] < maxdepth)
      Plot(static_cast<int>(c[0]), static_cast<int>(c[1]), static_cast<int>(c[2]), color);
    if (k == last) break;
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
