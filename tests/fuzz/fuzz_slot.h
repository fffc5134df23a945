// One interpreter on a machine of its own, made once per fuzz process, for targets that feed a slot outside bytes.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <utility>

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

template <class D = interpreter::testing::TestDialect>
struct FuzzSlot {
  explicit FuzzSlot(std::shared_ptr<D> d = std::make_shared<D>()) : mm(memory::NewMemoryMap()), dialect(std::move(d)) {
    apple2helpers::SetClock(clock);
    auto made = interpreter::NewInterpreter("main", dialect, nullptr, *mm, 0, "apple2.yaml", &clock);
    if (made) ent = *made;
  }
  StillClock clock;
  hardware::testing::TestRoms roms;
  std::unique_ptr<memory::MemoryMap> mm;
  std::shared_ptr<D> dialect;
  std::shared_ptr<interpreter::Interpreter> ent;
};

}  // namespace kestrodyn::fuzz
