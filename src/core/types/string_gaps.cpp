// The covered addresses and the gaps of a string space: counts and bits kept by string, gaps found again only
// around the string that came or went, and the tree walked for the highest gap that holds a new string.
#include "core/types/string_gaps.h"

#include <algorithm>
#include <bit>

namespace kestrodyn::types {

// Counts the strings over each address and keeps three things in step with the counts: a bit per
// covered address, a summary bit per nonzero word of those, and a tree of maxima whose leaf e
// holds the length of the gap ending at e. Reset builds them all from a list, Change updates them
// around one string, and Place reads them. The searches skip words by the summary, so it has to
// change together with bits_.
StringGaps::StringGaps()
    : count_(new uint16_t[kTop]()),
      bits_(new uint64_t[kWords]()),
      summary_(new uint64_t[kSummaryWords]()),
      tree_(new uint8_t[2 * kLeaves]()) {}

StringGaps::~StringGaps() = default;

int64_t StringGaps::NextCovered(int64_t a) const {
  if (a < 0) a = 0;
  if (a >= kTop) return -1;
  int64_t w = a >> 6;
  if (const uint64_t m = bits_[w] & (~uint64_t{0} << (a & 63))) return w * 64 + std::countr_zero(m);
  // The next word with a covered address, by the summary.
  if (++w >= kWords) return -1;
  int64_t s = w >> 6;
  uint64_t m = summary_[s] & (~uint64_t{0} << (w & 63));
  while (m == 0) {
    if (++s >= kSummaryWords) return -1;
    m = summary_[s];
  }
  w = s * 64 + std::countr_zero(m);
  return w * 64 + std::countr_zero(bits_[w]);
}

// Looks strictly below a, so it starts at bit a - 1: with only [10, 20) covered, 20 gives 19 and
// 10 gives -1.
int64_t StringGaps::PrevCovered(int64_t a) const {
  if (a > kTop) a = kTop;
  if (a <= 0) return -1;
  const int64_t b = a - 1;
  int64_t w = b >> 6;
  if (const uint64_t m = bits_[w] & (~uint64_t{0} >> (63 - (b & 63)))) return w * 64 + 63 - std::countl_zero(m);
  if (w == 0) return -1;
  --w;
  int64_t s = w >> 6;
  uint64_t m = summary_[s] & (~uint64_t{0} >> (63 - (w & 63)));
  while (m == 0) {
    if (s == 0) return -1;
    m = summary_[--s];
  }
  w = s * 64 + 63 - std::countl_zero(m);
  return w * 64 + 63 - std::countl_zero(bits_[w]);
}

int64_t StringGaps::NextUncovered(int64_t a, int64_t y) const {
  while (a < y) {
    const int64_t w = a >> 6;
    if (const uint64_t m = ~bits_[w] & (~uint64_t{0} << (a & 63))) return std::min(y, w * 64 + std::countr_zero(m));
    a = (w + 1) * 64;
  }
  return y;
}

void StringGaps::SetBit(int64_t a) {
  const int64_t w = a >> 6;
  if (bits_[w] == 0) summary_[w >> 6] |= uint64_t{1} << (w & 63);
  bits_[w] |= uint64_t{1} << (a & 63);
}

void StringGaps::ClearBit(int64_t a) {
  const int64_t w = a >> 6;
  bits_[w] &= ~(uint64_t{1} << (a & 63));
  if (bits_[w] == 0) summary_[w >> 6] &= ~(uint64_t{1} << (w & 63));
}

void StringGaps::SetGap(int64_t e, int64_t length) {
  int64_t i = kLeaves + e;
  // A leaf is one byte, so a gap of 300 is kept as 255; Place goes gap by gap for longer strings.
  tree_[i] = static_cast<uint8_t>(std::min<int64_t>(length, 255));
  for (i >>= 1; i >= 1; i >>= 1) {
    const uint8_t v = std::max(tree_[2 * i], tree_[2 * i + 1]);
    // A node depends only on its two children, so once one keeps its value those above it do too.
    if (tree_[i] == v) break;
    tree_[i] = v;
  }
}

// Reports whole gaps in ascending order, even where they reach outside [x, y): with [10, 20) and
// [30, 40) covered, [24, 26) gives f(20, 30).
template <class F>
void StringGaps::GapsIn(int64_t x, int64_t y, F f) const {
  int64_t a = std::max<int64_t>(x, 0);
  y = std::min(y, kTop);
  while (a < y) {
    a = NextUncovered(a, y);
    if (a >= y) return;
    // Nothing covered above: the space up there is no gap, nor is one with nothing covered below it.
    const int64_t end = NextCovered(a);
    if (end < 0) return;
    if (const int64_t below = PrevCovered(a); below >= 0) f(below + 1, end);
    a = end;
  }
}

void StringGaps::RebuildTree(int64_t lo, int64_t hi) {
  for (int64_t l = (kLeaves + lo) >> 1, r = (kLeaves + hi) >> 1; l >= 1; l >>= 1, r >>= 1)
    for (int64_t i = l; i <= r; i++) tree_[i] = std::max(tree_[2 * i], tree_[2 * i + 1]);
}

void StringGaps::Reset(std::span<const Bound> strings) {
  const int64_t oldLo = touchedLo_, oldHi = touchedHi_;
  if (oldHi > oldLo) {
    std::fill(count_.get() + oldLo, count_.get() + oldHi, uint16_t{0});
    std::fill(bits_.get() + (oldLo >> 6), bits_.get() + ((oldHi - 1) >> 6) + 1, uint64_t{0});
    std::fill(summary_.get() + (oldLo >> 12), summary_.get() + ((oldHi - 1) >> 12) + 1, uint64_t{0});
    std::fill(tree_.get() + kLeaves + oldLo, tree_.get() + kLeaves + oldHi + 1, uint8_t{0});
  }
  covered_ = 0;
  touchedLo_ = kTop;
  touchedHi_ = 0;
  for (const Bound& s : strings) {
    const int64_t from = std::max<int64_t>(s.start, 0), to = std::min(s.end, kTop);
    if (from >= to) continue;
    touchedLo_ = std::min(touchedLo_, from);
    touchedHi_ = std::max(touchedHi_, to);
    for (int64_t a = from; a < to; a++)
      if (count_[a]++ == 0) {
        bits_[a >> 6] |= uint64_t{1} << (a & 63);
        covered_++;
      }
  }
  if (touchedHi_ > touchedLo_) {
    // The bits above were set without SetBit, so the summary is filled here, before NextCovered
    // needs it.
    for (int64_t w = touchedLo_ >> 6; w <= (touchedHi_ - 1) >> 6; w++)
      if (bits_[w] != 0) summary_[w >> 6] |= uint64_t{1} << (w & 63);
    // Every gap, from the lowest string up.
    for (int64_t a = touchedLo_;;) {
      const int64_t start = NextUncovered(a, touchedHi_);
      if (start >= touchedHi_) break;
      const int64_t end = NextCovered(start);
      tree_[kLeaves + end] = static_cast<uint8_t>(std::min<int64_t>(end - start, 255));
      a = end;
    }
  }
  // The old range is rebuilt with the new one, or nodes above the cleared leaves would keep their
  // old lengths.
  const int64_t lo = std::min(oldLo, touchedLo_), hi = std::max(oldHi, touchedHi_);
  if (hi > lo) RebuildTree(lo, hi);
}

void StringGaps::Change(int64_t start, int64_t end, int by) {
  start = std::max<int64_t>(start, 0);
  end = std::min(end, kTop);
  if (start >= end) return;
  // Only an address that turns covered or uncovered changes a gap.
  const uint16_t turns = by > 0 ? 0 : 1;
  bool any = false;
  for (int64_t a = start; a < end && !any; a++) any = count_[a] == turns;
  // The old gaps must go before the counts change, while they can still be found; one address more
  // on each side takes in those touching the string. With [10, 20) and [40, 50) covered, adding
  // [25, 30) clears leaf 40 here, and the last step sets leaf 25 to 5 and leaf 40 to 10.
  if (any) GapsIn(start - 1, end + 1, [this](int64_t, int64_t e) { SetGap(e, 0); });
  for (int64_t a = start; a < end; a++) {
    if (by > 0) {
      if (count_[a]++ == 0) {
        SetBit(a);
        covered_++;
      }
    } else if (count_[a] != 0 && --count_[a] == 0) {
      // Reached when the last string over a goes; a count already at 0 stays there instead of
      // wrapping.
      ClearBit(a);
      covered_--;
    }
  }
  if (by > 0) {
    touchedLo_ = std::min(touchedLo_, start);
    touchedHi_ = std::max(touchedHi_, end);
  }
  if (any) GapsIn(start - 1, end + 1, [this](int64_t s, int64_t e) { SetGap(e, e - s); });
}

int64_t StringGaps::Lowest() const {
  const int64_t a = NextCovered(0);
  return a < 0 ? kTop : a;
}

int64_t StringGaps::Place(int n, int64_t memsiz) const {
  if (covered_ == 0) return -1;
  const int64_t high = PrevCovered(kTop) + 1;
  if (high < memsiz && memsiz - high >= n) return memsiz - n;
  if (n > 255) {
    // Longer than the tree tells gaps apart: each gap, the highest that holds n last.
    int64_t at = -1;
    GapsIn(0, kTop, [&](int64_t s, int64_t e) {
      if (e - s >= n) at = e - n;
    });
    return at;
  }
  if (tree_[1] < n) return -1;
  int64_t i = 1;
  while (i < kLeaves) {
    // The right child has the higher ends, so it is tried first; if it is too short, the left one
    // must hold n, the parent being their maximum. With gaps of 5 ending at 25 and 10 ending at
    // 40, n = 4 returns 36.
    i = 2 * i + 1;
    if (tree_[i] < n) --i;
  }
  return i - kLeaves - n;
}

}  // namespace kestrodyn::types
