// The process-wide 5 ms tick that processors pace themselves against, and the task that counts it.
#pragma once

#include <atomic>
#include <cstdint>

#include "base/bell.h"

namespace kestrodyn::mos6502 {

// The process-wide 5 ms tick against which processors pace themselves.
constexpr int64_t tickinterval = 5;
constexpr int64_t msdiv = 1000 / tickinterval;

// Ticks since the tick task started; only the tick task writes it.
extern std::atomic<int64_t> count;

// Starts the tick task once; later calls do nothing.
void StartTickTask();

// The tick task stops counting after kQuietTicks ticks in which no processor ran code, and starts again at the next
// demand, so an idle program does not wake every tick. While code runs the ticks come as before.
constexpr int64_t kQuietTicks = 20;

namespace detail {
extern std::atomic<bool> demanded;
extern std::atomic<int> runners;
extern Bell tickBell;
}  // namespace detail

// Raised each time a processor starts or goes on with a run: a relaxed load while the ticks already run.
inline void DemandTicks() {
  if (detail::demanded.load(std::memory_order_relaxed)) return;
  detail::demanded.store(true, std::memory_order_relaxed);
  detail::tickBell.Ring();
}

// Keeps the ticks coming for a run that paces itself without returning between slices.
class TickDemand {
 public:
  TickDemand() {
    detail::runners.fetch_add(1, std::memory_order_relaxed);
    DemandTicks();
  }
  ~TickDemand() { detail::runners.fetch_sub(1, std::memory_order_relaxed); }
  TickDemand(const TickDemand&) = delete;
  TickDemand& operator=(const TickDemand&) = delete;
};

}  // namespace kestrodyn::mos6502
