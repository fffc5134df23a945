// Helpers of the sound tests: a clock that moves only when slept on, and pitch measurement by zero crossings.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <span>

#include "base/clock.h"

namespace kestrodyn::sonterra::testing {

class FakeClock final : public Clock {
 public:
  int64_t NowNanos() override { return now.load(); }
  void Sleep(std::chrono::nanoseconds d) override {
    now.fetch_add(d.count());
    sleeps.fetch_add(1);
  }
  void Advance(std::chrono::nanoseconds d) { now.fetch_add(d.count()); }
  std::atomic<int64_t> now{1'700'000'000'000'000'000};
  std::atomic<int> sleeps{0};
};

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
