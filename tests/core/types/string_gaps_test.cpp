// The gaps between live strings, kept as strings come and go, against the strings themselves gone through in address
// order: the highest gap that holds n, or the space up to the top, and the lowest string.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/types/string_gaps.h"

namespace kestrodyn::types {
namespace {

using Bound = StringGaps::Bound;

// Where n characters go among the strings, as a walk through them by address finds it: runs of overlapping strings,
// the gap between each run and the next, and the space from the last one to memsiz; the highest that holds n. The
// strings are in order of address, at one address the longest first.
int64_t PlaceByWalk(const std::vector<Bound>& strings, int n, int64_t memsiz) {
  int64_t at = -1, end = -1;
  for (const Bound& s : strings) {
    if (end >= 0 && s.start > end && s.start - end >= n) at = s.start - n;
    end = std::max(end, s.end);
  }
  if (end >= 0 && end < memsiz && memsiz - end >= n) at = memsiz - n;
  return at;
}

TEST(StringGapsTest, PlacesAsAWalkThroughTheStrings) {
  uint32_t state = 2024;
  const auto next = [&](uint32_t bound) {
    state = state * 1103515245u + 12345u;
    return (state >> 8) % bound;
  };
  // Strings crowded into a few hundred addresses (sharing, overlapping, touching), spread over all 64 K, and at the
  // very ends of it.
  const struct {
    const char* name;
    int64_t lo, span;
    int longest;
  } spaces[] = {{"crowded", 0x9400, 0x200, 12}, {"spread", 0, 0x10000, 255}, {"at the ends", 0xFF00, 0x100, 255},
                {"from zero", 0, 0x100, 40}};
  for (const auto& space : spaces) {
    SCOPED_TRACE(space.name);
    StringGaps gaps;
    std::vector<Bound> live;
    for (int turn = 0; turn < 3000; turn++) {
      SCOPED_TRACE("turn " + std::to_string(turn));
      const uint32_t what = next(100);
      if (what < 55 || live.empty()) {
        const int64_t start = space.lo + next(static_cast<uint32_t>(space.span));
        const Bound b{start, start + 1 + next(static_cast<uint32_t>(space.longest))};
        live.push_back(b);
        gaps.Add(b.start, b.end);
      } else if (what < 98) {
        const size_t k = next(static_cast<uint32_t>(live.size()));
        gaps.Remove(live[k].start, live[k].end);
        live.erase(live.begin() + static_cast<std::ptrdiff_t>(k));
      } else {
        gaps.Reset(live);
      }
      ASSERT_EQ(gaps.Empty(), live.empty());
      int64_t lowest = StringGaps::kTop;
      for (const Bound& b : live) lowest = std::min(lowest, b.start);
      ASSERT_EQ(gaps.Lowest(), lowest);
      const int64_t memsiz = space.lo + next(static_cast<uint32_t>(space.span + 0x100));
      std::vector<Bound> ordered = live;
      std::sort(ordered.begin(), ordered.end(), [](const Bound& a, const Bound& b) {
        return a.start != b.start ? a.start < b.start : a.end > b.end;
      });
      for (const int n : {1, 2, 3, 7, 30, 255, 300})
        ASSERT_EQ(gaps.Place(n, memsiz), PlaceByWalk(ordered, n, memsiz)) << n << " characters below " << memsiz;
    }
  }
}

}  // namespace
}  // namespace kestrodyn::types
