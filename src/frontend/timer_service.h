// The front end's one timer task: actions that run once, a while after they were asked for (the
// paddle-button release, hiding the on-screen display). Actions hold shared references to what
// they touch, so an interpreter that a crash replaced stays alive until its action has run.
//
//   TimerService timers(clock);                // the task starts; clock paces it
//   timers.After("osd", 3'000'000'000, [ent] { ... });   // replaces a pending "osd" action
//   timers.Stop();   // at exit, before what the actions touch goes: pending ones are dropped, the task joined
//
// Tests make it without a task and call Tick after moving their clock.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "base/wakeup.h"

namespace kestrodyn {
class Clock;
}

namespace kestrodyn::frontend {

class TimerService {
 public:
  explicit TimerService(Clock& clock, bool task = true);
  ~TimerService();
  TimerService(const TimerService&) = delete;
  TimerService& operator=(const TimerService&) = delete;

  // Runs action once delayNanos have passed, in place of any pending action of the same name.
  void After(const std::string& name, int64_t delayNanos, std::function<void()> action);
  // Runs the actions that are due, each outside the lock; one that throws is reported and dropped.
  void Tick();
  // Drops what is pending and ends the task; later requests are ignored.
  void Stop();
  size_t Pending();

 private:
  struct Entry {
    int64_t at = 0;
    std::function<void()> action;
  };
  Clock& clock_;
  std::mutex mutex_;
  // How long the task may sleep before an action is due.
  std::chrono::nanoseconds UntilNext();

  std::map<std::string, Entry> pending_;
  Wakeup wake_;
  bool stopped_ = false;
  std::jthread task_;
};

}  // namespace kestrodyn::frontend
