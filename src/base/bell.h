// A doorbell a task sleeps on until it is rung or its deadline comes, for events announced from hot paths: a ring
// with nobody asleep costs an atomic add and a load, with no lock.
//
//   Bell b;
//   task:  const uint32_t mark = b.Mark(); if (NothingToDo()) b.Sleep(clock, mark, bound);
//   other: MakeWork(); b.Ring();   // a ring after the mark ends the sleep, or keeps it from starting
//
// On a test clock, which only counts time, the sleep is the clock's own and returns at once, unless a ring came
// after the mark.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "base/clock.h"

namespace kestrodyn {

class Bell {
 public:
  uint32_t Mark() const { return rung_.load(std::memory_order_seq_cst); }
  void Ring() {
    rung_.fetch_add(1, std::memory_order_seq_cst);
    if (sleepers_.load(std::memory_order_seq_cst) != 0) WakeSleepers();
  }
  // Sleeps up to d unless the bell was rung after `mark` was read; a ring during the sleep ends it.
  void Sleep(Clock& clock, uint32_t mark, std::chrono::nanoseconds d);

 private:
  void WakeSleepers();

  std::atomic<uint32_t> rung_{0};
  std::atomic<uint32_t> sleepers_{0};
};

}  // namespace kestrodyn
