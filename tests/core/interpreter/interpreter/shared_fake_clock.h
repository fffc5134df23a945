// A fake clock that a task of the code under test (a recorder's poller) and the test may share.
#pragma once

#include <atomic>
#include <chrono>
#include <thread>

#include "base/clock.h"

namespace kestrodyn::interpreter::testing {

class SharedFakeClock final : public Clock {
 public:
  int64_t NowNanos() override { return now.load(); }
  void Sleep(std::chrono::nanoseconds d) override {
    now.fetch_add(d.count());
    std::this_thread::yield();
  }
  std::atomic<int64_t> now{1'700'000'000'000'000'000};
};

}  // namespace kestrodyn::interpreter::testing
