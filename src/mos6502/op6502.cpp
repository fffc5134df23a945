// The names of the addressing modes and of the run results.
#include "mos6502/op6502.h"

namespace kestrodyn::mos6502 {

// The cast to size_t makes a negative number huge, so one bound check covers both ends; mode 16
// gives "unknown".
std::string String(MODEENUM mode) {
  const auto m = static_cast<size_t>(mode);
  return m < kModeNames.size() ? std::string(kModeNames[m]) : "unknown";
}

std::string String(FEResponse r) {
  switch (r) {
    case FE_HALTED: return "Halt";
    case FE_BREAKPOINT: return "Breakpoint";
    case FE_MEMORYPROTECT: return "Memory Breakpoint";
    case FE_BREAKINTERRUPT: return "Break Interrupt";
    case FE_ILLEGALOPCODE: return "Illegal Opcode";
    case FE_MEMORYVIOLATION: return "Memory Violation";
    case FE_USERINTERRUPT: return "User Interrupt";
    case FE_SLEEP: return "Sleep";
    // FE_OK has no case of its own, so 0 is named here too, like numbers outside the enum.
    default: return "Unknown Event";
  }
}

}  // namespace kestrodyn::mos6502
