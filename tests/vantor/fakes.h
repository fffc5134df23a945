// Test doubles shared by the toolkit's tests.
#pragma once

#include <atomic>
#include <memory>

#include "base/clock.h"
#include "core/memory/memory_map.h"
#include "support/step_clock.h"

namespace kestrodyn::vantor {

using ::kestrodyn::testing::StepClock;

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
