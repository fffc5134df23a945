// The tick task: one thread counting 5 ms ticks against the steady clock, started once for the process.
#include "mos6502/tick_task.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>

#include "base/console.h"

namespace kestrodyn::mos6502 {

std::atomic<int64_t> count{0};

namespace {

void TickLoop(std::stop_token stop) {
  using steady = std::chrono::steady_clock;
  constexpr auto period = std::chrono::milliseconds(tickinterval);
  std::mutex m;
  std::condition_variable_any cv;
  std::unique_lock lock(m);
  auto next = steady::now() + period;
  while (!stop.stop_requested()) {
    if (cv.wait_until(lock, stop, next, [] { return false; })) break;
    if (stop.stop_requested()) break;
    count.fetch_add(1, std::memory_order_relaxed);
    next += period;
    const auto now = steady::now();
    if (now >= next) {
      // Starved: one tick was kept waiting, the rest are dropped.
      count.fetch_add(1, std::memory_order_relaxed);
      while (next <= now) next += period;
    }
  }
}

void TickTask(std::stop_token stop) {
  try {
    TickLoop(stop);
  } catch (...) {
    ProcessLog("tick task failed");
  }
}

}  // namespace

void StartTickTask() {
  static std::jthread task(TickTask);
}

}  // namespace kestrodyn::mos6502
