// The frame loop's skip arithmetic: the skip for a wanted rate, each skip's time budget, and the
// votes that raise the skip when frames render too slowly. Pure, so tests need no window.
#pragma once

#include <atomic>
#include <cstdint>

namespace kestrodyn::vantor {

// The frame clock's rate, at least 1.
int FrameClock(int fpsClock);
// fps kept within 1 to the frame clock.
int ClampFPS(int fps, int fpsClock);
// Ticks skipped between frames for the wanted rate.
int DefaultSkipFor(int fps, int fpsClock);
// 1 s / (clock / (skip + 1)) in integer arithmetic, the skip kept below the clock.
int64_t BudgetNanos(int skip, int fpsClock);

class FrameVotes {
 public:
  // Counts one rendered frame; on crossing the threshold raises skip by one (never to the
  // frame clock or beyond), restarts the votes and returns true. The other way, by the same rule,
  // frames that would fit the next lower skip's budget lower it again, never below defaultSkip
  // (-1: never lowered), so slow start-up frames do not cost the rate for good.
  bool Vote(int64_t elapsed, int64_t budget, std::atomic<int>& skip, int fpsClock, int up, int down, int threshold,
            int defaultSkip = -1);
  int Votes() const { return votes_; }
  int DownVotes() const { return downVotes_; }
  void Reset() { votes_ = downVotes_ = 0; }

 private:
  int votes_ = 0;
  int downVotes_ = 0;
};

}  // namespace kestrodyn::vantor
