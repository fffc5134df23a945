#pragma once

#include <cstdint>
#include <string>

namespace kestrodyn::mos6502 {

// A receiver of processor cycles attached to a slot's interpreter (the
// speaker, the session recorder).
class Countable {
 public:
  virtual ~Countable() = default;
  virtual void AdjustClock(int64_t speed) = 0;
  virtual void Decrement(int64_t cycles) = 0;
  virtual std::string ImA() = 0;
  virtual void Increment(int64_t cycles) = 0;
};

}  // namespace kestrodyn::mos6502
