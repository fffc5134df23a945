// The bell's sleep and wake on a futex.
#include "base/bell.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <ctime>

namespace kestrodyn {

void Bell::Sleep(Clock& clock, uint32_t mark, std::chrono::nanoseconds d) {
  if (&clock != &SystemClock()) {
    if (Mark() == mark) clock.Sleep(d);
    return;
  }
  if (d.count() <= 0) return;
  // Counted asleep before the last look, so a ring after that look sees the sleeper and wakes it; the futex
  // returns at once if the count moved in between.
  sleepers_.fetch_add(1, std::memory_order_seq_cst);
  if (rung_.load(std::memory_order_seq_cst) == mark) {
    const timespec ts{.tv_sec = static_cast<time_t>(d.count() / 1'000'000'000),
                      .tv_nsec = static_cast<long>(d.count() % 1'000'000'000)};
    // An early return (a signal, a ring) is a shorter sleep, which every caller allows.
    (void)syscall(SYS_futex, reinterpret_cast<uint32_t*>(&rung_), FUTEX_WAIT_PRIVATE, mark, &ts, nullptr, 0);
  }
  sleepers_.fetch_sub(1, std::memory_order_seq_cst);
}

void Bell::WakeSleepers() {
  (void)syscall(SYS_futex, reinterpret_cast<uint32_t*>(&rung_), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

}  // namespace kestrodyn
