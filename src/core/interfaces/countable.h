// Countable: a receiver of the processor's executed cycles (the speaker, the session recorder), and how late
// the cycles may reach it.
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
  // How many cycles the receiver may be handed late: the processor may hold
  // back the cycles of instructions and hand them over in one Increment as
  // long as fewer than this many are held when an instruction begins. 0
  // asks for every instruction's cycles as it ends. Asked again after each
  // hand-over.
  virtual int64_t Horizon() { return 0; }
};

}  // namespace kestrodyn::interfaces
