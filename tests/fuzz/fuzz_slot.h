// One interpreter on a machine of its own, made once per fuzz process, for targets that feed a slot outside bytes.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "base/clock.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interpreter/interpreter.h"
#include "core/memory/memory_map.h"
#include "hardware/test_host.h"
#include "interpreter/test_dialect.h"

namespace kestrodyn::fuzz {

// Time moves only by what is slept, so every bounded wait ends without real waiting.
class StillClock final : public Clock {
 public:
  int64_t NowNanos() override { return now; }
  void Sleep(std::chrono::nanoseconds d) override { now += d.count(); }
  int64_t now = 1'700'000'000'000'000'000;
};

struct FuzzSlot {
  FuzzSlot() : mm(memory::NewMemoryMap()) {
    apple2helpers::SetClock(clock);
    auto made = interpreter::NewInterpreter("main", std::make_shared<interpreter::testing::TestDialect>(), nullptr,
                                            *mm, 0, "apple2.yaml", &clock);
    if (made) ent = *made;
  }
  StillClock clock;
  hardware::testing::TestRoms roms;
  std::unique_ptr<memory::MemoryMap> mm;
  std::shared_ptr<interpreter::Interpreter> ent;
};

}  // namespace kestrodyn::fuzz
