// MemoryRange: a run of words of a slot area, its first offset and its length.
#pragma once

#include <compare>

namespace kestrodyn::memory {

// A run of words of a slot area: the offset of its first word and its length.
struct MemoryRange {
  int Base = 0;
  int Size = 0;

  friend auto operator<=>(const MemoryRange&, const MemoryRange&) = default;
};

}  // namespace kestrodyn::memory
