// StringGaps: the addresses a string space's live strings cover, and the gaps between them, kept as strings come and
// go so that the highest gap that holds a new string is found without going through the strings.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace kestrodyn::types {

// The addresses the live strings of a string space cover, each string [start, end) with start below 0x10000 and
// at most 255 characters: a count of strings for each address, a bit for each covered one, and the gaps (runs of
// uncovered addresses with covered ones on both sides) by the address they end at, in a tree of the longest gap
// under each node, so that the highest gap that holds n is found in a walk from the root.
class StringGaps {
 public:
  static constexpr int64_t kTop = 0x10100;
  struct Bound {
    int64_t start, end;
  };

  StringGaps();
  ~StringGaps();
  StringGaps(const StringGaps&) = delete;
  StringGaps& operator=(const StringGaps&) = delete;

  // The strings given and no others.
  void Reset(std::span<const Bound> strings);
  void Add(int64_t start, int64_t end) { Change(start, end, 1); }
  void Remove(int64_t start, int64_t end) { Change(start, end, -1); }

  bool Empty() const { return covered_ == 0; }
  // The lowest address covered; kTop with none.
  int64_t Lowest() const;
  // Where n characters go: the top of the space from the highest string to memsiz, less n, when it holds them,
  // else the top of the highest gap that holds them, less n; -1 when neither does (or there is no string).
  int64_t Place(int n, int64_t memsiz) const;

 private:
  static constexpr int64_t kWords = kTop / 64;
  static constexpr int64_t kSummaryWords = (kWords + 63) / 64;
  static constexpr int64_t kLeaves = int64_t{1} << 17;

  // The lowest covered address from a, the highest below a; -1 when there is none.
  int64_t NextCovered(int64_t a) const;
  int64_t PrevCovered(int64_t a) const;
  // The lowest uncovered address of [a, y), else y.
  int64_t NextUncovered(int64_t a, int64_t y) const;
  void SetBit(int64_t a);
  void ClearBit(int64_t a);
  // The gap ending at e of that length (0 for none) into the tree.
  void SetGap(int64_t e, int64_t length);
  // f(start, end) for every gap with an address in [x, y).
  template <class F>
  void GapsIn(int64_t x, int64_t y, F f) const;
  // The tree's nodes over the leaves of gap ends lo to hi again from their children.
  void RebuildTree(int64_t lo, int64_t hi);
  void Change(int64_t start, int64_t end, int by);

  std::unique_ptr<uint16_t[]> count_;
  std::unique_ptr<uint64_t[]> bits_;
  std::unique_ptr<uint64_t[]> summary_;  // a bit for each word of bits_ with a covered address
  std::unique_ptr<uint8_t[]> tree_;      // the longest gap under each node, at most 255; leaf e at kLeaves + e
  int64_t covered_ = 0;                  // addresses covered
  // What Reset has to clear: the addresses strings covered since the last one.
  int64_t touchedLo_ = kTop, touchedHi_ = 0;
};

}  // namespace kestrodyn::types
