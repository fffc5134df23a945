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
#include "support/step_clock.h"

namespace kestrodyn::fuzz {

using ::kestrodyn::testing::StepClock;

template <class D = interpreter::testing::TestDialect>
struct FuzzSlot {
  explicit FuzzSlot(std::shared_ptr<D> d = std::make_shared<D>()) : mm(memory::NewMemoryMap()), dialect(std::move(d)) {
    apple2helpers::SetClock(clock);
    auto made = interpreter::NewInterpreter("main", dialect, nullptr, *mm, 0, "apple2.yaml", &clock);
    if (made) ent = *made;
  }
  StepClock clock{StepClock::kIn2023};
  hardware::testing::TestRoms roms;
  std::unique_ptr<memory::MemoryMap> mm;
  std::shared_ptr<D> dialect;
  std::shared_ptr<interpreter::Interpreter> ent;
};

}  // namespace kestrodyn::fuzz
