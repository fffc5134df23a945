#include "mos6502/tick_task.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace kestrodyn::mos6502 {
namespace {

using namespace std::chrono_literals;

int64_t Count() { return count.load(std::memory_order_relaxed); }

// Waits up to 10 s for the count to pass `from`.
bool AdvancesPast(int64_t from) {
  for (int i = 0; i < 1000 && Count() <= from; i++) std::this_thread::sleep_for(10ms);
  return Count() > from;
}

// Waits up to 10 s for the count to stand still over a stretch four times the quiet span.
bool StandsStill() {
  const auto stretch = std::chrono::milliseconds(4 * kQuietTicks * tickinterval);
  for (int i = 0; i < 10; i++) {
    const int64_t c = Count();
    std::this_thread::sleep_for(stretch);
    if (Count() == c) return true;
  }
  return false;
}

TEST(TickTask, StopsWithoutDemandAndStartsAtTheNext) {
  StartTickTask();
  DemandTicks();
  ASSERT_TRUE(AdvancesPast(Count()));
  ASSERT_TRUE(StandsStill()) << "the ticks go on with no processor running";
  DemandTicks();
  EXPECT_TRUE(AdvancesPast(Count())) << "a demand starts the ticks again";
  {
    // A run that holds its demand keeps them coming past the quiet span.
    const TickDemand run;
    const int64_t c = Count();
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * kQuietTicks * tickinterval));
    ASSERT_TRUE(AdvancesPast(c));
    const int64_t held = Count();
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * kQuietTicks * tickinterval));
    EXPECT_TRUE(AdvancesPast(held)) << "the ticks stopped under a running processor";
  }
  EXPECT_TRUE(StandsStill());
}

}  // namespace
}  // namespace kestrodyn::mos6502
