#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <utility>
#include <vector>

namespace kestrodyn::types {

struct CubePos {
  int X = 0, Y = 0, Z = 0;
  friend auto operator<=>(const CubePos&, const CubePos&) = default;
};

// The occupied cells of a cube map with their colours, in position order. Kept in one run of memory: every
// change renders the whole map, and walking thousands of tree nodes for it cost more than the render itself.
class CubeCells {
 public:
  using Cell = std::pair<CubePos, int>;
  using const_iterator = std::vector<Cell>::const_iterator;

  // The colour of a cell, made (as 0) when it is not there.
  int& operator[](const CubePos& p) {
    auto it = Lower(p);
    if (it == cells_.end() || it->first != p) it = cells_.insert(it, {p, 0});
    return it->second;
  }
  const_iterator find(const CubePos& p) const {
    auto it = std::lower_bound(cells_.begin(), cells_.end(), p, Before);
    return it != cells_.end() && it->first == p ? it : cells_.end();
  }
  void erase(const CubePos& p) {
    auto it = Lower(p);
    if (it != cells_.end() && it->first == p) cells_.erase(it);
  }
  void clear() { cells_.clear(); }
  size_t size() const { return cells_.size(); }
  bool empty() const { return cells_.empty(); }
  const_iterator begin() const { return cells_.begin(); }
  const_iterator end() const { return cells_.end(); }

 private:
  static bool Before(const Cell& c, const CubePos& p) { return c.first < p; }
  std::vector<Cell>::iterator Lower(const CubePos& p) {
    return std::lower_bound(cells_.begin(), cells_.end(), p, Before);
  }
  std::vector<Cell> cells_;
};

}  // namespace kestrodyn::types
