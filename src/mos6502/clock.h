#pragma once

#include <chrono>
#include <cstdint>

namespace kestrodyn::mos6502 {

// Wall-clock time and sleeping, as the processor's pacing sees them.
class Clock {
 public:
  virtual ~Clock() = default;
  // Nanoseconds since the Unix epoch.
  virtual int64_t NowNanos() = 0;
  virtual void Sleep(std::chrono::nanoseconds d) = 0;
};

// The real clock.
Clock& SystemClock();

}  // namespace kestrodyn::mos6502
