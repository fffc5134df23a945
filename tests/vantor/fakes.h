// Test doubles shared by the toolkit's tests.
#pragma once

#include <atomic>
#include <memory>

#include "base/clock.h"
#include "core/memory/memory_map.h"

namespace kestrodyn::vantor {

// A clock whose sleeps advance its time at once.
class FakeClock final : public Clock {
 public:
  int64_t NowNanos() override { return now.load(); }
  void Sleep(std::chrono::nanoseconds d) override {
    now.fetch_add(d.count());
    slept.fetch_add(d.count());
  }
  std::atomic<int64_t> now{1000000000};
  std::atomic<int64_t> slept{0};
};

// One memory map for a whole test program: it is large to build.
inline memory::MemoryMap& SharedMap() {
  static std::unique_ptr<memory::MemoryMap> mm = memory::NewMemoryMap();
  return *mm;
}

// Zeroes n words of slot from offset off.
inline void ClearWords(int slot, int off, int n) {
  for (int i = 0; i < n; ++i) SharedMap().WriteInterpreterMemorySilent(slot, off + i, 0);
}

}  // namespace kestrodyn::vantor
