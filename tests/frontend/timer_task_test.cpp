// The timer service's own task.
#include <gtest/gtest.h>

#include <atomic>

#include "frontend/timer_service.h"
#include "support/step_clock.h"
#include "support/wait_until.h"

namespace kestrodyn::frontend {
namespace {

TEST(TimerTask, RunsDueActionsAndStopsAtExit) {
  kestrodyn::testing::StepClock clock;  // the task's own sleeps move it on
  std::atomic<int> ran{0};
  auto held = std::make_shared<int>(7);
  std::weak_ptr<int> watch = held;
  {
    TimerService timers(clock);
    timers.After("release", 500'000'000, [&ran, held] { ran += *held; });
    held.reset();
    // The task drops what the action holds after the action has run: its effect shows before the release does.
    EXPECT_TRUE(kestrodyn::testing::WaitUntil([&] { return watch.expired(); }));
    EXPECT_EQ(ran.load(), 7);
    timers.After("later", 1'000'000'000'000'000'000, [&ran] { ran = -1; });
  }  // pending actions are dropped and the task joined
  EXPECT_EQ(ran.load(), 7);
}

}  // namespace
}  // namespace kestrodyn::frontend
