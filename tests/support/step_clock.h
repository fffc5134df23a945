// The tests' clock: time moves only when a test moves it or a task sleeps on it, and a sleep returns at once, so
// waits of seconds take no time. Safe to share between tasks.
//
//   StepClock clock;                       // or StepClock clock{0}: the time it starts at, in Unix nanoseconds
//   clock.now = 55;  clock.Advance(1s);    // the test sets or moves the time
//   clock.onSleep = [&] { ... };           // runs after every sleep has moved the time (set before tasks sleep)
//   clock.sleeps, clock.slept              // how many sleeps, and their nanoseconds together
//   clock.readStep = 100'000'000;          // each read moves the time on by that much first
//   clock.still = true;                    // sleeps leave the time where it is
//   clock.Watch(id); clock.SleptByWatched();   // what one thread has slept
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

#include "base/clock.h"

namespace kestrodyn::testing {

class StepClock final : public Clock {
 public:
  static constexpr int64_t kStart = 1'000'000'000'000'000'000;  // September 2001
  static constexpr int64_t kIn2023 = 1'700'000'000'000'000'000;  // November 2023, where most fixtures start

  StepClock() = default;
  explicit StepClock(int64_t start) : now(start) {}

  int64_t NowNanos() override {
    const int64_t step = readStep.load();
    return step == 0 ? now.load() : now.fetch_add(step) + step;
  }
  void Sleep(std::chrono::nanoseconds d) override {
    if (!still.load()) now.fetch_add(d.count());
    slept.fetch_add(d.count());
    sleeps.fetch_add(1);
    if (std::this_thread::get_id() == watched_.load()) watchedSlept_.fetch_add(d.count());
    if (onSleep) onSleep();
    // Another task waiting on the clock gets its turn.
    std::this_thread::yield();
  }
  void Advance(std::chrono::nanoseconds d) { now.fetch_add(d.count()); }
  std::chrono::nanoseconds Slept() const { return std::chrono::nanoseconds(slept.load()); }
  // What one thread has slept, from when it is named on: the others' sleeps move the clock as well.
  void Watch(std::thread::id id) { watched_.store(id); }
  std::chrono::nanoseconds SleptByWatched() const { return std::chrono::nanoseconds(watchedSlept_.load()); }

  std::atomic<int64_t> now{kStart};
  std::atomic<int64_t> slept{0};
  std::atomic<int64_t> sleeps{0};
  std::atomic<int64_t> readStep{0};
  std::atomic<bool> still{false};
  std::function<void()> onSleep;

 private:
  std::atomic<std::thread::id> watched_{};
  std::atomic<int64_t> watchedSlept_{0};
};

}  // namespace kestrodyn::testing
