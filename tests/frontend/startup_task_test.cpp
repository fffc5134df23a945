// The start-up task on a fake clock: it shows the splash a fixed time after the window's first frame, then runs its
// steps in order.
#include "frontend/startup_task.h"

#include <gtest/gtest.h>

#include "core/memory/memory_map.h"
#include "core/settings/settings.h"
#include "frontend/command_line.h"
#include "support/step_clock.h"

namespace kestrodyn::frontend {
namespace {

using ::kestrodyn::testing::StepClock;

struct Hooks : StartupHooks {
  int64_t FrameCount() override { return frames; }
  Bell& FramesBell() override { return bell; }
  Error NetworkInit(const std::string& host) override {
    Call("net " + host);
    return Error("refused");
  }
  void ClearSystemMode() override { Call("system off"); }
  void StartBackend(bool noUpdate) override { Call(noUpdate ? "backend no-update" : "backend"); }
  std::shared_ptr<memory::ShareControl> ShareControl() override { return nullptr; }
  void StartAudio() override { Call("audio"); }
  void Call(std::string what) {
    if (calls.empty() && clock) firstCallAt = clock->now;
    calls.push_back(std::move(what));
  }
  int64_t frames = -1;
  Bell bell;
  std::vector<std::string> calls;
  const StepClock* clock = nullptr;
  int64_t firstCallAt = -1;
};

// Whatever the frame rate, the splash lasts the same time after the first frame before any step runs, and the
// steps follow it within one look.
TEST(Startup, ShowsTheSplashAFixedTimeThenRunsItsSteps) {
  struct Case {
    const char* name;
    int64_t frameNanos;
  };
  for (const Case& c : {Case{.name = "30 frames a second", .frameNanos = 33'333'333},
                        Case{.name = "one frame a second", .frameNanos = 1'000'000'000}}) {
    auto mm = memory::NewMemoryMap();
    mm->IntSetHGRRender(4, settings::VideoMode::MonoRaster);
    Hooks hooks;
    StepClock clock{0};
    hooks.clock = &clock;
    int64_t firstFrameAt = -1;
    // The window appears at once and draws a frame every frameNanos.
    clock.onSleep = [&] {
      hooks.frames = clock.now / c.frameNanos;
      if (hooks.frames >= 1 && firstFrameAt < 0) firstFrameAt = clock.now;
    };
    auto o = ParseCommandLine({"-server", "127.0.0.1", "-no-update"}).Options;
    RunStartup(o, *mm, hooks, clock, {});
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"net 127.0.0.1", "net 127.0.0.1", "net 127.0.0.1",
                                                     "net 127.0.0.1", "system off", "backend no-update", "audio"}))
        << c.name;
    const int64_t splash = hooks.firstCallAt - firstFrameAt;
    EXPECT_GE(splash, std::chrono::nanoseconds(kSplashTime).count()) << c.name;
    EXPECT_LE(splash, std::chrono::nanoseconds(kSplashTime + std::chrono::milliseconds(100)).count()) << c.name;
    EXPECT_EQ(mm->IntGetHGRRender(4), settings::VideoMode::ColorRaster) << "every slot is reset";
  }
  EXPECT_TRUE(settings::EBOOT.load());
}

TEST(Startup, OfflineMakesNoAttemptAndAStopEndsTheWait) {
  auto mm = memory::NewMemoryMap();
  Hooks hooks;
  hooks.frames = 1;
  StepClock clock{0};
  RunStartup(ParseCommandLine({"-server", "127.0.0.1", "-offline"}).Options, *mm, hooks, clock, {});
  EXPECT_EQ(hooks.calls, (std::vector<std::string>{"system off", "backend", "audio"}));

  Hooks never;
  std::stop_source stop;
  StepClock c2{0};
  int sleeps = 0;
  c2.onSleep = [&] {
    if (++sleeps == 5) stop.request_stop();
  };
  RunStartup(ParseCommandLine({}).Options, *mm, never, c2, stop.get_token());
  EXPECT_TRUE(never.calls.empty());
  EXPECT_EQ(sleeps, 5);
}

}  // namespace
}  // namespace kestrodyn::frontend
