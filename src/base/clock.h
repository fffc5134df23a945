// The one injectable clock: every wall-clock read and every sleep of the program goes through it,
// so tests drive time instead of waiting for it.
#pragma once

#include <chrono>
#include <cstdint>

namespace kestrodyn {

// Wall-clock time and sleeping.
class Clock {
 public:
  virtual ~Clock() = default;
  // Nanoseconds since the Unix epoch.
  virtual int64_t NowNanos() = 0;
  virtual void Sleep(std::chrono::nanoseconds d) = 0;
};

// The real clock.
Clock& SystemClock();

}  // namespace kestrodyn
