// CubeCells: the occupied cells of a cube map and their colours, kept sorted in one run of memory.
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

// The occupied cells of a cube map with their colours, in position order. Kept in one run of memory: a cell's
// rank is its vector's place in the block, and a whole render walks the run without chasing tree nodes.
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
    auto it = Lower(p);
    return it != cells_.end() && it->first == p ? it : cells_.end();
  }
  void erase(const CubePos& p) {
    auto it = Lower(p);
    if (it != cells_.end() && it->first == p) cells_.erase(it);
  }
  void clear() { cells_.clear(); }
  // The place of a cell in position order, where it is or would go; a change there moves the cells after it.
  size_t Rank(const CubePos& p) const { return static_cast<size_t>(Lower(p) - cells_.begin()); }
  bool HoldsAt(size_t i, const CubePos& p) const { return i < cells_.size() && cells_[i].first == p; }
  int& ColourAtRank(size_t i) { return cells_[i].second; }
  void InsertAt(size_t i, const CubePos& p, int colour) {
    cells_.insert(cells_.begin() + static_cast<std::ptrdiff_t>(i), {p, colour});
  }
  void EraseAt(size_t i) { cells_.erase(cells_.begin() + static_cast<std::ptrdiff_t>(i)); }
  size_t size() const { return cells_.size(); }
  bool empty() const { return cells_.empty(); }
  const_iterator begin() const { return cells_.begin(); }
  const_iterator end() const { return cells_.end(); }

 private:
  static bool Before(const Cell& c, const CubePos& p) { return c.first < p; }
  std::vector<Cell>::iterator Lower(const CubePos& p) {
    return std::lower_bound(cells_.begin(), cells_.end(), p, Before);
  }
  std::vector<Cell>::const_iterator Lower(const CubePos& p) const {
    return std::lower_bound(cells_.begin(), cells_.end(), p, Before);
  }
  std::vector<Cell> cells_;
};

}  // namespace kestrodyn::types
