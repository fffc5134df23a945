// The tick task: one thread counting 5 ms ticks against the steady clock, started once for the process.
#include "mos6502/tick_task.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>

#include "base/clock.h"
#include "base/console.h"
#include "base/thread_name.h"

namespace kestrodyn::mos6502 {

std::atomic<int64_t> count{0};

namespace detail {
std::atomic<bool> demanded{false};
std::atomic<int> runners{0};
Bell tickBell;
}  // namespace detail

namespace {

bool Demanded() {
  return detail::demanded.load(std::memory_order_seq_cst) || detail::runners.load(std::memory_order_seq_cst) > 0;
}

void TickLoop(std::stop_token stop) {
  using steady = std::chrono::steady_clock;
  constexpr auto period = std::chrono::milliseconds(tickinterval);
  std::mutex m;
  std::condition_variable_any cv;
  std::unique_lock lock(m);
  std::stop_callback wake(stop, [] { detail::tickBell.Ring(); });
  auto next = steady::now() + period;
  int64_t quiet = 0;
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
    if (detail::demanded.exchange(false, std::memory_order_relaxed) ||
        detail::runners.load(std::memory_order_relaxed) > 0) {
      quiet = 0;
      continue;
    }
    if (++quiet < kQuietTicks) continue;
    // No processor runs code: the count stands still until one does, and a run paces from where it stood.
    while (!stop.stop_requested()) {
      const uint32_t mark = detail::tickBell.Mark();
      if (Demanded()) break;
      detail::tickBell.Sleep(SystemClock(), mark, std::chrono::seconds(1));
    }
    quiet = 0;
    next = steady::now() + period;
  }
}

void TickTask(std::stop_token stop) {
  NameThisThread("tick");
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
