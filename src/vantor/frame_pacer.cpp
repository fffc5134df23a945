// Skip, budget and vote rules of the frame loop.
#include "vantor/frame_pacer.h"

#include <algorithm>

namespace kestrodyn::vantor {

int FrameClock(int fpsClock) { return std::max(fpsClock, 1); }

int ClampFPS(int fps, int fpsClock) { return std::clamp(fps, 1, FrameClock(fpsClock)); }

// Integer division rounds the skip down, so the rate is never below the clamped one: at a clock of
// 60, 20 fps gives 60 / 20 - 1 = 2, and 25 fps gives 2 - 1 = 1, which runs at 30.
int DefaultSkipFor(int fps, int fpsClock) { return FrameClock(fpsClock) / ClampFPS(fps, fpsClock) - 1; }

int64_t BudgetNanos(int skip, int fpsClock) {
  const int clock = FrameClock(fpsClock);
  // Keeps skip + 1 within the clock, so the inner quotient is at least 1 and never a zero divisor.
  // Clock 60 and skip 2 give 60 / 3 = 20, a budget of 50,000,000 ns.
  skip = std::clamp(skip, 0, clock - 1);
  return int64_t{1000000000} / (clock / (skip + 1));
}

bool FrameVotes::Vote(int64_t elapsed, int64_t budget, std::atomic<int>& skip, int fpsClock, int up, int down,
                      int threshold, int defaultSkip) {
  if (elapsed < budget) {
    votes_ = std::max(votes_ - down, 0);
    const int s = skip.load(std::memory_order_relaxed);
    if (defaultSkip < 0 || s <= defaultSkip) {
      downVotes_ = 0;
      return false;
    }
    // Meeting the current budget is not enough: at clock 60 and skip 2, a 40 ms frame fits 50 ms
    // but not the 33.3 ms of skip 1, so it counts against lowering.
    if (elapsed >= BudgetNanos(s - 1, fpsClock)) {
      downVotes_ = std::max(downVotes_ - down, 0);
      return false;
    }
    downVotes_ += up;
    if (downVotes_ <= threshold) return false;
    downVotes_ = 0;
    skip.store(s - 1, std::memory_order_relaxed);
    return true;
  }
  downVotes_ = std::max(downVotes_ - down, 0);
  votes_ += up;
  // The total must exceed the threshold: with up 1 and threshold 3, the fourth slow frame in a row
  // acts.
  if (votes_ <= threshold) return false;
  votes_ = 0;
  const int cap = FrameClock(fpsClock) - 1;
  const int s = skip.load(std::memory_order_relaxed);
  if (s >= cap) return false;
  skip.store(s + 1, std::memory_order_relaxed);
  return true;
}

}  // namespace kestrodyn::vantor
