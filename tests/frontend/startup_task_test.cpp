// The start-up task on a fake clock: it waits for the window's first frames, then runs its steps in order.
#include "frontend/startup_task.h"

#include <gtest/gtest.h>

#include "core/memory/memory_map.h"
#include "core/settings/settings.h"
#include "frontend/command_line.h"

namespace kestrodyn::frontend {
namespace {

struct FakeClock final : Clock {
  int64_t NowNanos() override { return now; }
  void Sleep(std::chrono::nanoseconds d) override {
    now += d.count();
    if (onSleep) onSleep();
  }
  int64_t now = 0;
  std::function<void()> onSleep;
};

struct Hooks : StartupHooks {
  int64_t FrameCount() override { return frames; }
  Error NetworkInit(const std::string& host) override {
    calls.push_back("net " + host);
    return Error("refused");
  }
  void ClearSystemMode() override { calls.push_back("system off"); }
  void StartBackend(bool noUpdate) override { calls.push_back(noUpdate ? "backend no-update" : "backend"); }
  std::shared_ptr<memory::ShareControl> ShareControl() override { return nullptr; }
  void StartAudio() override { calls.push_back("audio"); }
  int64_t frames = -1;
  std::vector<std::string> calls;
};

TEST(Startup, WaitsForTwentyFramesThenRunsItsSteps) {
  auto mm = memory::NewMemoryMap();
  mm->IntSetHGRRender(4, settings::VideoMode::MonoRaster);
  Hooks hooks;
  FakeClock clock;
  clock.onSleep = [&] {
    hooks.frames++;
    if (hooks.frames < kStartupFrames) {
      EXPECT_TRUE(hooks.calls.empty());
    }
  };
  auto o = ParseCommandLine({"-server", "127.0.0.1", "-no-update"}).Options;
  RunStartup(o, *mm, hooks, clock, {});
  EXPECT_EQ(hooks.calls, (std::vector<std::string>{"net 127.0.0.1", "net 127.0.0.1", "net 127.0.0.1",
                                                   "net 127.0.0.1", "system off", "backend no-update", "audio"}));
  EXPECT_GE(hooks.frames, kStartupFrames);
  EXPECT_EQ(mm->IntGetHGRRender(4), settings::VideoMode::ColorRaster) << "every slot is reset";
  EXPECT_TRUE(settings::EBOOT.load());
}

TEST(Startup, OfflineMakesNoAttemptAndAStopEndsTheWait) {
  auto mm = memory::NewMemoryMap();
  Hooks hooks;
  hooks.frames = kStartupFrames;
  FakeClock clock;
  RunStartup(ParseCommandLine({"-server", "127.0.0.1", "-offline"}).Options, *mm, hooks, clock, {});
  EXPECT_EQ(hooks.calls, (std::vector<std::string>{"system off", "backend", "audio"}));

  Hooks never;
  std::stop_source stop;
  FakeClock c2;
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
