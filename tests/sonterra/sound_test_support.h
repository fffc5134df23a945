// Helpers of the sound tests: a clock that moves only when slept on, and pitch measurement by zero crossings.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <span>

#include "base/clock.h"
#include "support/step_clock.h"

namespace kestrodyn::sonterra::testing {

using ::kestrodyn::testing::StepClock;

// Upward zero crossings per second of a mono signal (every stride-th value).
inline double Frequency(std::span<const float> s, int rate, size_t stride = 1) {
  int64_t first = -1, last = -1, n = 0;
  for (size_t i = stride; i < s.size(); i += stride) {
    if (s[i - stride] <= 0 && s[i] > 0) {
      if (first < 0) first = static_cast<int64_t>(i / stride);
      last = static_cast<int64_t>(i / stride);
      n++;
    }
  }
  if (n < 2) return 0;
  return static_cast<double>(n - 1) * rate / static_cast<double>(last - first);
}

}  // namespace kestrodyn::sonterra::testing
