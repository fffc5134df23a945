// A headless Applesoft slot for the counted benchmark drivers: a clock that moves only as the slot sleeps on it,
// and slot 0 of a map made with its screen cleared and the cursor home.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "base/clock.h"
#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interpreter/dialect_registry.h"
#include "core/interpreter/interpreter.h"
#include "core/memory/memory_map.h"

namespace kestrodyn::bench {

// Time moves to each statement's wake-up, as the executor would sleep to it.
class StepClock final : public Clock {
 public:
  int64_t NowNanos() override { return now; }
  void Sleep(std::chrono::nanoseconds d) override { now += d.count(); }
  int64_t now = 1'700'000'000'000'000'000;
};

inline Result<std::shared_ptr<interpreter::Interpreter>> NewApplesoftSlot(memory::MemoryMap& mm, StepClock& clock) {
  interpreter::RegisterDialect("fp", [] { return applesoft::NewDialectApplesoft(); });
  auto made = interpreter::NewInterpreter("main", applesoft::NewDialectApplesoft(), nullptr, mm, 0, "apple2.yaml",
                                          &clock);
  if (!made) return made;
  auto& ent = **made;
  ent.Zero(true);
  ent.ScreenReset();
  apple2helpers::Clearscreen(ent);
  apple2helpers::Gotoxy(ent, 0, 0);
  return made;
}

}  // namespace kestrodyn::bench
