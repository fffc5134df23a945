#pragma once

#include <cstdint>
#include <string>

namespace kestrodyn::interfaces {

// A receiver of the processor's executed cycles (the speaker, the session
// recorder).
class Countable {
 public:
  virtual ~Countable() = default;

  // The processor's effective clock rate, whenever it recalculates timing.
  virtual void AdjustClock(int64_t speed) = 0;
  virtual void Decrement(int64_t cycles) = 0;
  // The counter's name.
  virtual std::string ImA() = 0;
  // The cycles of every executed instruction.
  virtual void Increment(int64_t cycles) = 0;
};

}  // namespace kestrodyn::interfaces
