// A sleep on the injected clock that another task can end early, for tasks that wait for their next deadline
// rather than poll.
//
//   Wakeup w;
//   task:  while (running) { Work(); w.Sleep(clock, untilNextDeadline); }
//   other: SetDeadline(...); w.Notify();   // the task looks again now
//
// On the real clock the sleeper waits on a condition and a notice ends the wait at once. A test clock only counts
// time, so there the sleep is the clock's own and returns at once, unless a notice is waiting already.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "base/clock.h"

namespace kestrodyn {

class Wakeup {
 public:
  void Notify() {
    {
      std::lock_guard lock(mu_);
      notified_ = true;
    }
    cv_.notify_all();
  }

  // Sleeps up to d, less when notified (also by a notice given before the call); the notice is taken.
  void Sleep(Clock& clock, std::chrono::nanoseconds d) {
    std::unique_lock lock(mu_);
    if (&clock == &SystemClock()) {
      cv_.wait_for(lock, d, [this] { return notified_; });
    } else if (!notified_) {
      lock.unlock();
      clock.Sleep(d);
      lock.lock();
    }
    notified_ = false;
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  bool notified_ = false;
};

}  // namespace kestrodyn
