// A clock for tests: time moves only when a test advances it or a task sleeps on it, and a sleep returns at
// once, so waits of seconds take no time.
#pragma once

#include <atomic>
#include <thread>

#include "base/clock.h"

namespace kestrodyn::testing {

class StepClock final : public Clock {
 public:
  int64_t NowNanos() override { return now_.load(); }
  void Sleep(std::chrono::nanoseconds d) override {
    now_.fetch_add(d.count());
    slept_.fetch_add(d.count());
    if (std::this_thread::get_id() == watched_.load()) watchedSlept_.fetch_add(d.count());
    std::this_thread::yield();
  }
  void Advance(std::chrono::nanoseconds d) { now_.fetch_add(d.count()); }
  std::chrono::nanoseconds Slept() const { return std::chrono::nanoseconds(slept_.load()); }
  // What one thread has slept, from when it is named on: the others' sleeps move the clock as well.
  void Watch(std::thread::id id) { watched_.store(id); }
  std::chrono::nanoseconds SleptByWatched() const { return std::chrono::nanoseconds(watchedSlept_.load()); }

 private:
  std::atomic<int64_t> now_{1'000'000'000'000'000'000};
  std::atomic<int64_t> slept_{0};
  std::atomic<std::thread::id> watched_{};
  std::atomic<int64_t> watchedSlept_{0};
};

}  // namespace kestrodyn::testing
