#include "bus/bus_clock.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "base/console.h"
#include "base/panic.h"
#include "fmt/kfmt.h"
#include "support/step_clock.h"
#include "support/wait_until.h"

namespace kestrodyn::bus {
namespace {

using ::kestrodyn::testing::StepClock;

using namespace std::chrono_literals;

// Hands out the ticks the test releases.
struct TickFeed {
  std::atomic<int> pending{0};
  std::atomic<int> made{0};
  TickerFactory Factory() {
    return [this](std::chrono::nanoseconds) {
      made.fetch_add(1);
      struct T final : Ticker {
        explicit T(TickFeed& f) : feed(f) {}
        bool TakeTick() override {
          int n = feed.pending.load();
          while (n > 0)
            if (feed.pending.compare_exchange_weak(n, n - 1)) return true;
          return false;
        }
        TickFeed& feed;
      };
      return std::make_unique<T>(*this);
    };
  }
};

// Counts synchronisations and lets the test wait for a number of them.
struct SyncCounter {
  std::mutex m;
  std::condition_variable cv;
  int count = 0;
  void Hit() {
    std::lock_guard<std::mutex> g(m);
    ++count;
    cv.notify_all();
  }
  bool WaitFor(int n) {
    std::unique_lock<std::mutex> g(m);
    return cv.wait_for(g, 10s, [&] { return count >= n; });
  }
};

TEST(Ticker, TicksOncePerPeriodAndDropsMissedTicks) {
  StepClock clock{0};
  auto t = NewClockTicker(clock, 10ns);
  EXPECT_FALSE(t->TakeTick());
  clock.now = 10;
  EXPECT_TRUE(t->TakeTick());
  EXPECT_FALSE(t->TakeTick());
  clock.now = 55;  // four periods passed: one tick, not a burst
  EXPECT_TRUE(t->TakeTick());
  EXPECT_FALSE(t->TakeTick());
  clock.now = 60;
  EXPECT_TRUE(t->TakeTick());
}

TEST(Ticker, AWaitSleepsOnceUntilTheTickIsDue) {
  StepClock clock{0};
  auto t = NewClockTicker(clock, 16666666ns);
  clock.now = 6666666;
  EXPECT_EQ(t->UntilNext(), 10000000ns);
  WaitTick(*t, clock);
  EXPECT_EQ(clock.sleeps.load(), 1) << "no polling while nothing is due";
  EXPECT_EQ(clock.now.load(), 16666666);
  EXPECT_EQ(t->UntilNext(), 16666666ns);
}

// The window's ticker sits on a grid that follows the bus clock's restarts.
TEST(Ticker, AGridTickerTicksOnItsGridAndFollowsItWhenItMoves) {
  StepClock clock{0};
  clock.now = 100;
  int64_t grid = 5;
  auto t = NewGridTicker(clock, 10ns, [&] { return grid; });
  struct Step {
    int64_t now, grid;
    bool tick;
    int64_t untilNext;
  } steps[] = {
      {.now = 104, .grid = 5, .tick = false, .untilNext = 1},
      {.now = 105, .grid = 5, .tick = true, .untilNext = 10},
      {.now = 137, .grid = 5, .tick = true, .untilNext = 8},    // 115, 125 and 135 were missed: one tick
      {.now = 141, .grid = 140, .tick = true, .untilNext = 9},  // the grid moved back past 141
      {.now = 145, .grid = 1000, .tick = false, .untilNext = 5}, // a grid ahead of the clock still ticks every 10
      {.now = 150, .grid = 1000, .tick = true, .untilNext = 10},
  };
  for (const Step& s : steps) {
    clock.now = s.now;
    grid = s.grid;
    EXPECT_EQ(t->TakeTick(), s.tick) << s.now;
    EXPECT_EQ(t->UntilNext(), std::chrono::nanoseconds(s.untilNext)) << s.now;
  }

  // The grid the window follows: the clock time of the bus clock's last start (its idle task moves this clock).
  TickFeed feed;
  BusClock bus(clock, feed.Factory());
  EXPECT_EQ(bus.TickOrigin(), 0);
  for (int start = 0; start < 2; start++) {
    const int64_t before = clock.now.load();
    if (start == 0)
      bus.StartClock(10ns);
    else
      bus.StartDefault();
    const int64_t after = clock.now.load();
    EXPECT_GE(bus.TickOrigin(), before) << start;
    EXPECT_LE(bus.TickOrigin(), after) << start;
    clock.now += 1000000000;
  }
  bus.StopClock();
}

TEST(BusClock, TwoStartsLeaveOneTickerThatSyncs) {
  kfmt::SILENT = false;
  StepClock clock{0};
  TickFeed feed;
  SyncCounter syncs;
  ConsoleCapture out;
  {
    BusClock bus(clock, feed.Factory());
    bus.SetSyncCallback([&] { syncs.Hit(); });
    bus.StartClock(16666666ns);
    bus.StartClock(16666666ns);
    EXPECT_EQ(bus.TickerTasks(), 1);
    EXPECT_EQ(feed.made.load(), 2);
    EXPECT_EQ(bus.ClockTime(), 16666666ns);
    feed.pending = 3;
    EXPECT_TRUE(syncs.WaitFor(3));
    bus.StopClock();
    EXPECT_EQ(bus.TickerTasks(), 0);
    EXPECT_FALSE(bus.Running());
    // Stopping a stopped clock says nothing and changes nothing.
    const std::string before = out.Output();
    bus.StopClock();
    EXPECT_EQ(out.Output(), before);
    bus.StartDefault();
    EXPECT_TRUE(bus.Running());
  }
  EXPECT_EQ(out.Output(), "Start\nStop\nStart\nStop\nStart\nStop\n");
  kfmt::SILENT = true;
}

TEST(BusClock, StartDefaultBeforeAnyStartIsInert) {
  StepClock clock{0};
  TickFeed feed;
  BusClock bus(clock, feed.Factory());
  bus.StartDefault();
  EXPECT_FALSE(bus.Running());
  EXPECT_EQ(feed.made.load(), 0);
  bus.StartClock(0ns);
  bus.StartClock(-5ns);
  EXPECT_FALSE(bus.Running());
  EXPECT_EQ(bus.ClockTime(), 0ns);
}

TEST(BusClock, SyncWithoutCallbackAndFaultsLeaveTheLockFree) {
  BusClock bus;
  bus.Sync();
  EXPECT_THROW(bus.SyncDo([] { throw Panic("boom"); }), Panic);
  bool ran = false;
  bus.SyncDo([&] { ran = true; });
  EXPECT_TRUE(ran);
  bus.SyncDo(nullptr);
  bus.SetSyncCallback([] { throw Panic("sync fault"); });
  EXPECT_THROW(bus.Sync(), Panic);
  bus.SetSyncCallback(nullptr);
  bus.Sync();
}

TEST(BusClock, ReentryOnTheSameTaskPanics) {
  BusClock bus;
  std::string text;
  try {
    bus.SyncDo([&] { bus.SyncDo([] {}); });
  } catch (const Panic& p) {
    text = p.what();
  }
  EXPECT_EQ(text, "bus lock taken again by the task that holds it");
  bus.SetSyncCallback([&] { bus.Sync(); });
  EXPECT_THROW(bus.Sync(), Panic);
  // The lock is free again for this task.
  bus.SetSyncCallback(nullptr);
  bus.SyncDo([] {});
}

TEST(BusClock, StopFromInsideTheTickerTaskDoesNotHang) {
  StepClock clock{0};
  TickFeed feed;
  SyncCounter syncs;
  BusClock bus(clock, feed.Factory());
  bus.SetSyncCallback([&] {
    bus.StopClock();
    syncs.Hit();
  });
  bus.StartClock(1ms);
  feed.pending = 1;
  EXPECT_TRUE(syncs.WaitFor(1));
  EXPECT_FALSE(bus.Running());
  bus.StartClock(1ms);  // joins the task that stopped itself
  bus.SetSyncCallback(nullptr);
  bus.StopClock();
}

TEST(BusClock, ImplementsTheProcessorsDisplayBus) {
  mos6502::DisplayBus* d = &Bus();
  SyncCounter syncs;
  Bus().SetSyncCallback([&] { syncs.Hit(); });
  d->Sync();
  d->StopClock();
  EXPECT_EQ(syncs.count, 1);
  Bus().SetSyncCallback(nullptr);
}

}  // namespace
}  // namespace kestrodyn::bus

namespace kestrodyn::bus {
namespace {

// A tick that finds the bus lock held waits for its release, not in short sleeps: the clock task sleeps only until
// its next tick is due (7 ms here).
TEST(BusClock, ATickWaitsForTheHeldLocksReleaseWithoutSleeping) {
  struct Clock7 final : Clock {
    int64_t NowNanos() override { return now.load(); }
    void Sleep(std::chrono::nanoseconds d) override {
      now.fetch_add(d.count());
      if (d != 7ms) other.fetch_add(1);
    }
    std::atomic<int64_t> now{0};
    std::atomic<int> other{0};
  } clock;
  std::atomic<int> pending{0};
  struct T final : Ticker {
    explicit T(std::atomic<int>& p) : pending(p) {}
    bool TakeTick() override {
      int n = pending.load();
      return n > 0 && pending.compare_exchange_strong(n, n - 1);
    }
    std::chrono::nanoseconds UntilNext() override { return 7ms; }
    std::atomic<int>& pending;
  };
  BusClock bus(clock, [&](std::chrono::nanoseconds) { return std::make_unique<T>(pending); });
  SyncCounter syncs;
  bus.SetSyncCallback([&] { syncs.Hit(); });
  bus.StartClock(1ms);
  for (int round = 1; round <= 3; round++) {
    bus.SyncDo([&] {
      pending = 1;
      ASSERT_TRUE(testing::WaitUntil([&] { return bus.LockWaiters() == 1; }));
    });
    EXPECT_TRUE(syncs.WaitFor(round));
  }
  EXPECT_EQ(clock.other.load(), 0);
  // A stop still ends a wait for a lock that stays held.
  bus.SyncDo([&] {
    pending = 1;
    ASSERT_TRUE(testing::WaitUntil([&] { return bus.LockWaiters() == 1; }));
    bus.StopClock();
  });
  EXPECT_EQ(bus.LockWaiters(), 0);
  EXPECT_EQ(syncs.count, 3);
}

TEST(BusClock, StoppingWhileHoldingTheBusLockDoesNotHang) {
  StepClock clock{0};
  TickFeed feed;
  BusClock bus(clock, feed.Factory());
  bus.StartClock(std::chrono::milliseconds(1));
  feed.pending = 1000000;  // the task keeps wanting the lock
  bus.SyncDo([&] { bus.StopClock(); });
  EXPECT_FALSE(bus.Running());
  EXPECT_EQ(bus.TickerTasks(), 0);
}

}  // namespace
}  // namespace kestrodyn::bus
