// Bounded polling for a condition that another task makes true (a peer's reply, a closed connection).
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace kestrodyn::testing {

// True as soon as cond holds; false after the bound (a failure, never a pacing wait). The bound is generous:
// under a sanitizer on a loaded machine, building one producer can take ten seconds of real time.
inline bool WaitUntil(const std::function<bool()>& cond, std::chrono::milliseconds bound = std::chrono::seconds(120)) {
  const auto end = std::chrono::steady_clock::now() + bound;
  while (!cond()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

}  // namespace kestrodyn::testing
