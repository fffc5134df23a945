// SlotInterpreter: the slot's interpreter as far as its processor uses it, so the processor does not depend on it.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/interfaces/countable.h"

namespace kestrodyn::memory {
class MemoryMap;
}

namespace kestrodyn::mos6502 {

using interfaces::Countable;

// The slot's interpreter, as far as its processor uses it. The signatures are
// the interpreter interface's own, so one implementation serves both.
class SlotInterpreter {
 public:
  virtual ~SlotInterpreter() = default;
  virtual int64_t GetMemIndex() = 0;
  virtual memory::MemoryMap& GetMemoryMap() = 0;
  // The cycle receivers, in registration order. The same list every time:
  // the processor keeps the reference and reads it on every instruction.
  virtual const std::vector<std::shared_ptr<Countable>>& GetCycleCounter() = 0;
  // Handles the slot's pending requests; true when it had to wait while paused.
  virtual bool WaitForWorld() = 0;
  // True when WaitForWorld has nothing to do while the slot's attention word
  // stays down (its pause and paste state raise it), so a run may skip it.
  virtual bool QuietWithoutAttention() { return false; }
  virtual bool IsPaused() = 0;
  virtual void WaitAdd(std::chrono::nanoseconds d) = 0;
};

}  // namespace kestrodyn::mos6502
