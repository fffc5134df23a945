// The timer task: it runs what is due and sleeps until the next action is, or a new one comes.
#include "frontend/timer_service.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>
#include <vector>

#include "base/clock.h"
#include "base/console.h"
#include "base/thread_name.h"

namespace kestrodyn::frontend {

TimerService::TimerService(Clock& clock, bool task) : clock_(clock) {
  if (!task) return;
  task_ = std::jthread([this](std::stop_token stop) {
    NameThisThread("timers");
    while (!stop.stop_requested()) {
      try {
        Tick();
      } catch (...) {
        // Tick reports what its actions throw; anything else must not end the process.
      }
      wake_.Sleep(clock_, UntilNext());
    }
  });
}

TimerService::~TimerService() { Stop(); }

void TimerService::After(const std::string& name, int64_t delayNanos, std::function<void()> action) {
  std::lock_guard lock(mutex_);
  if (stopped_ || !action) return;
  pending_[name] = Entry{.at = clock_.NowNanos() + delayNanos, .action = std::move(action)};
  wake_.Notify();
}

std::chrono::nanoseconds TimerService::UntilNext() {
  // Bounded, so a stop is seen within it whatever wakes the task.
  constexpr std::chrono::nanoseconds kLongest = std::chrono::seconds(1);
  std::lock_guard lock(mutex_);
  const int64_t now = clock_.NowNanos();
  std::chrono::nanoseconds d = kLongest;
  for (const auto& [name, e] : pending_) d = std::min(d, std::chrono::nanoseconds(std::max<int64_t>(e.at - now, 0)));
  return d;
}

void TimerService::Tick() {
  std::vector<std::function<void()>> due;
  {
    std::lock_guard lock(mutex_);
    const int64_t now = clock_.NowNanos();
    for (auto it = pending_.begin(); it != pending_.end();) {
      if (it->second.at <= now) {
        due.push_back(std::move(it->second.action));
        it = pending_.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto& action : due) {
    try {
      action();
    } catch (const std::exception& e) {
      ProcessLog(std::string("timer action failed: ") + e.what());
    } catch (...) {
      ProcessLog("timer action failed");
    }
  }
}

void TimerService::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    pending_.clear();
  }
  if (task_.joinable()) {
    task_.request_stop();
    wake_.Notify();
    task_.join();
  }
}

size_t TimerService::Pending() {
  std::lock_guard lock(mutex_);
  return pending_.size();
}

}  // namespace kestrodyn::frontend
