// MemoryChange: one captured change of slot memory, as the change log, sharing and recordings carry it.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

namespace kestrodyn::memory {

// One captured change of memory.
struct MemoryChange {
  uint64_t Sequence = 0;
  int Index = 0;       // the slot
  int64_t Global = 0;  // global index of the first word; an offset for incoming changes
  std::vector<uint64_t> Value;
  std::chrono::nanoseconds Delta{0};  // since the previous logged write of any slot
  std::chrono::steady_clock::time_point When{};  // custom mode only
};

}  // namespace kestrodyn::memory
