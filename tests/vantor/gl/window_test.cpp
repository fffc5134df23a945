/*
 * Tests the window's frame loop, input handlers, resizing and fullscreen switch with a real window
 * but a faked clock, so that frame counts can be repeated. On the main path a StepClock yields
 * frame ticks, LockstepTicks turns each one into a bus synchronisation, the bus callback calls
 * Synced, and Run renders as often as the frame skip allows. The key and D-pad tests call the
 * window's Handle methods directly and never enter Run. The frame skip and FPSClock are
 * process-wide settings, so tests that depend on a clock of 60 set it first.
 */
#include "vantor/window.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "base/panic.h"
#include "core/settings/settings.h"
#include "fakes.h"
#include "support/wait_until.h"

namespace kestrodyn::vantor {
namespace {

// A bus task that never ticks: the test's frame ticker synchronises in lockstep instead.
bus::TickerFactory Silent() {
  return [](std::chrono::nanoseconds) {
    struct Never final : bus::Ticker {
      bool TakeTick() override { return false; }
    };
    return std::make_unique<Never>();
  };
}

// Frame ticks over the fake clock; each tick also runs the bus synchronisation, as the bus task
// would, and the window is asked to close after `limit` ticks.
struct LockstepTicks {
  StepClock& clock;
  bus::BusClock& bus;
  // Points at the test's variable and not at the window, because the factory is handed to
  // NewWindow before the window exists. The test must fill the variable in before Run.
  Window** window;
  int limit;
  int ticks = 0;
  // The period last asked for, kept so that a test can compare it with a second divided by 60.
  std::chrono::nanoseconds period{0};

  bus::TickerFactory Factory() {
    // The factory and its tickers refer back to this object, so it must stay in place for as long
    // as the window can use them.
    return [this](std::chrono::nanoseconds d) {
      period = d;
      struct T final : bus::Ticker {
        T(LockstepTicks& o, std::unique_ptr<bus::Ticker> inner) : o(o), inner(std::move(inner)) {}
        bool TakeTick() override {
          // When no tick is due there is no synchronisation either, which keeps the two counts
          // equal.
          if (!inner->TakeTick()) return false;
          o.bus.Sync();
          // Comes after Sync, so the tick that reaches the limit still synchronises before the
          // window is asked to close.
          if (++o.ticks >= o.limit) (*o.window)->RequestClose();
          return true;
        }
        LockstepTicks& o;
        std::unique_ptr<bus::Ticker> inner;
      };
      return std::make_unique<T>(*this, bus::NewClockTicker(clock, d));
    };
  }
};

// The rate decides the frame skip: on a clock of 60, 30 frames a second means a skip of 1.
std::shared_ptr<WindowProperties> Kestrodyn(int fps) {
  auto p = std::make_shared<WindowProperties>(NewWindowProperties());
  p->Title = "The Kestrodyn";
  p->Width = 1024;
  p->Height = 576;
  p->Resizable = true;
  p->VersionMajor = 2;
  p->VersionMinor = 0;
  p->FPS = fps;
  return p;
}

TEST(Window, DrawsThirtyFramesASecondOfTicks) {
  settings::FPSClock = 60;
  StepClock clock{1'000'000'000};
  // The idle bus task sleeps on its own clock, not the frame loop's.
  StepClock busTime{1'000'000'000};
  bus::BusClock bus(busTime, Silent());
  Window* raw = nullptr;
  LockstepTicks ticks{.clock = clock, .bus = bus, .window = &raw, .limit = 120};
  auto w = NewWindow(Kestrodyn(30), {.clock = &clock, .bus = &bus, .tickers = ticks.Factory()});
  raw = w.get();
  int width = 0, height = 0;
  glfwGetWindowSize(w->GetGLFWWindow(), &width, &height);
  EXPECT_EQ(width, 1024);
  EXPECT_EQ(height, 576);
  int created = 0, destroyed = 0;
  bool clockRan = false;
  w->OnCreate = [&](Window&) {
    ++created;
    // OnCreate is assigned after NewWindow has returned, so it runs from within Run, when raw is
    // already set.
    bus.SetSyncCallback([&] { raw->Synced(); });
  };
  w->OnRender = [&](Window&) {
    // Sampled while rendering because the bus must have stopped again by the time OnDestroy runs.
    clockRan = clockRan || bus.Running();
    glClear(GL_COLOR_BUFFER_BIT);
  };
  w->OnDestroy = [&](Window&) {
    ++destroyed;
    EXPECT_FALSE(bus.Running());
  };
  const int64_t start = clock.NowNanos();
  w->Run();
  // The bus is declared before the window and so outlives it; the callback is dropped so that it
  // cannot reach a destroyed window.
  bus.SetSyncCallback(nullptr);
  EXPECT_EQ(ticks.period, std::chrono::nanoseconds(16666666));
  // 120 ticks of 16666666 ns make 1999999920 ns.
  EXPECT_GE(clock.NowNanos() - start, 1999999920);
  // A skip of 1 draws on every other synchronisation, so 120 ticks give about 60 frames, with a
  // margin of 2 for the ends of the run.
  EXPECT_NEAR(static_cast<double>(w->FrameCount), 60, 2);
  EXPECT_EQ(settings::FrameSkip.load(), 1);
  EXPECT_EQ(settings::DefaultFrameSkip.load(), 1);
  EXPECT_EQ(w->Title(), "The Kestrodyn");
  EXPECT_EQ(created, 1);
  EXPECT_EQ(destroyed, 1);
  EXPECT_TRUE(clockRan);
  EXPECT_EQ(bus.ClockTime(), std::chrono::nanoseconds(16666666));
}

TEST(Window, NoSynchronisationNoFrame) {
  StepClock clock{1'000'000'000};
  // The idle bus task sleeps on its own clock, not the frame loop's.
  StepClock busTime{1'000'000'000};
  bus::BusClock bus(busTime, Silent());
  Window* raw = nullptr;
  int polled = 0;
  // This ticker passes ticks on without calling Sync, so Synced is never called and no frame
  // becomes due. It also has to end the run itself, at the thirtieth tick.
  auto w = NewWindow(Kestrodyn(30), {.clock = &clock, .bus = &bus, .tickers = [&](std::chrono::nanoseconds d) {
                                       struct T final : bus::Ticker {
                                         T(Window** w, int& n, std::unique_ptr<bus::Ticker> in) : w(w), n(n), in(std::move(in)) {}
                                         bool TakeTick() override {
                                           if (!in->TakeTick()) return false;
                                           if (++n == 30) (*w)->RequestClose();
                                           return true;
                                         }
                                         Window** w;
                                         int& n;
                                         std::unique_ptr<bus::Ticker> in;
                                       };
                                       return std::make_unique<T>(&raw, polled, bus::NewClockTicker(clock, d));
                                     }});
  raw = w.get();
  w->OnRender = [](Window&) {};
  w->Run();
  // Shows that the loop did take its ticks, so the frame count of 0 is not just a loop that never
  // ran.
  EXPECT_EQ(polled, 30);
  EXPECT_EQ(w->FrameCount, 0);
}

TEST(Window, SlowFramesRaiseTheSkipAndTheTitleSaysSo) {
  settings::FPSClock = 60;
  StepClock clock{1'000'000'000};
  // The idle bus task sleeps on its own clock, not the frame loop's.
  StepClock busTime{1'000'000'000};
  bus::BusClock bus(busTime, Silent());
  Window* raw = nullptr;
  // The limit is far out of reach, so the ninth rendered frame ends the run and not the tick
  // count.
  LockstepTicks ticks{.clock = clock, .bus = bus, .window = &raw, .limit = 1 << 30};
  auto w = NewWindow(Kestrodyn(30), {.clock = &clock, .bus = &bus, .tickers = ticks.Factory()});
  raw = w.get();
  bus.SetSyncCallback([&] { raw->Synced(); });
  w->OnRender = [&](Window& win) {
    clock.Sleep(std::chrono::milliseconds(40));  // over the 33 ms budget of skip 1
    // FrameCount does not yet include the frame being drawn, hence the + 1. Nine slow frames in a
    // row are just enough votes to raise the skip from 1 to 2.
    if (win.FrameCount + 1 == 9) win.RequestClose();
  };
  w->Run();
  bus.SetSyncCallback(nullptr);
  EXPECT_EQ(w->FrameCount, 9);
  EXPECT_EQ(settings::FrameSkip.load(), 2);
  // The suffix appears because the skip has left its default of 1; the thirty-frame test stays at
  // 1 and expects the plain title.
  EXPECT_EQ(w->Title(), "The Kestrodyn (frameskip=2)");
}

TEST(Window, AFaultInACallbackStillClosesTheWindow) {
  StepClock clock{1'000'000'000};
  // The idle bus task sleeps on its own clock, not the frame loop's.
  StepClock busTime{1'000'000'000};
  bus::BusClock bus(busTime, Silent());
  Window* raw = nullptr;
  LockstepTicks ticks{.clock = clock, .bus = bus, .window = &raw, .limit = 1 << 30};
  auto w = NewWindow(Kestrodyn(60), {.clock = &clock, .bus = &bus, .tickers = ticks.Factory()});
  raw = w.get();
  bus.SetSyncCallback([&] { raw->Synced(); });
  bool destroyed = false;
  w->OnRender = [](Window&) { throw Panic("render fault"); };
  w->OnDestroy = [&](Window&) { destroyed = true; };
  // Run passes the Panic on to its caller, but first calls OnDestroy and stops the bus, as the
  // checks below show.
  EXPECT_THROW(w->Run(), Panic);
  bus.SetSyncCallback(nullptr);
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(bus.Running());
  bus.SyncDo([] {});  // the lock is free
}

TEST(Window, FPSOutsideTheClockIsClamped) {
  settings::FPSClock = 60;
  // 0 and -4 are raised to 1 frame a second, a skip of 59; 61 is lowered to 60, a skip of 0.
  for (int fps : {0, 61, -4}) {
    StepClock clock{1'000'000'000};
    // The idle bus task sleeps on its own clock, not the frame loop's.
  StepClock busTime{1'000'000'000};
  bus::BusClock bus(busTime, Silent());
    Window* raw = nullptr;
    LockstepTicks ticks{.clock = clock, .bus = bus, .window = &raw, .limit = 4};
    auto w = NewWindow(Kestrodyn(fps), {.clock = &clock, .bus = &bus, .tickers = ticks.Factory()});
    raw = w.get();
    w->Run();
    EXPECT_EQ(settings::DefaultFrameSkip.load(), fps > 60 ? 0 : 59) << fps;
    // The clamped rate is also written back to the properties, not only used for the skip.
    EXPECT_EQ(w->GetProperties()->FPS, fps > 60 ? 60 : 1) << fps;
  }
}

struct Got {
  Key key;
  ModifierKey mods;
  Action action;
  // Compares all three fields, which lets EXPECT_EQ compare whole vectors of events.
  friend bool operator==(const Got&, const Got&) = default;
};

TEST(Window, KeyAndCharacterHandlers) {
  auto w = NewWindow(Kestrodyn(30));
  std::vector<Got> got;
  w->OnKey = [&](Window&, Key k, ModifierKey m, Action a) { got.push_back({k, m, a}); };
  struct Case {
    const char* name;
    std::function<void(Window&)> event;
    std::vector<Got> want;
  };
  // Letters are reported by HandleChar, which knows their case, and HandleKey drops them unless
  // Control is held. Digits go the other way: HandleKey reports them and HandleChar drops them.
  // Each press thus arrives once, although the window system sends both a key and a character.
  const Case cases[] = {
      {"Shift+A is dropped", [](Window& w) { w.HandleKey(65, 0, kPress, kModShift); }, {}},
      {"A alone is dropped", [](Window& w) { w.HandleKey(65, 0, kPress, 0); }, {}},
      {"A as a character", [](Window& w) { w.HandleChar(65); }, {{65, 0, kPress}}},
      {"a as a character", [](Window& w) { w.HandleChar(97); }, {{97, 0, kPress}}},
      {"Control+A passes with its code", [](Window& w) { w.HandleKey(65, 0, kPress, kModControl); },
       {{65, kModControl, kPress}}},
      {"Enter repeat is mapped", [](Window& w) { w.HandleKey(257, 0, kRepeat, 0); }, {{13, 0, kRepeat}}},
      {"Enter press has no row and is dropped", [](Window& w) { w.HandleKey(257, 0, kPress, 0); }, {}},
      {"Enter release is dropped", [](Window& w) { w.HandleKey(257, 0, kRelease, 0); }, {}},
      {"unmapped F11 is dropped", [](Window& w) { w.HandleKey(300, 0, kPress, 0); }, {}},
      {"digit by key code", [](Window& w) { w.HandleKey(49, 0, kPress, 0); }, {{49, 0, kPress}}},
      {"digit release passes", [](Window& w) { w.HandleKey(49, 0, kRelease, 0); }, {{49, 0, kRelease}}},
      {"digit character is dropped", [](Window& w) { w.HandleChar('1'); }, {}},
      {"accented character is dropped", [](Window& w) { w.HandleChar(0xE9); }, {}},
      {"muted keys", [](Window& w) {
         // An unmuted 49 is reported in the digit case, so the empty result here is due to the
         // muting alone.
         w.MuteKeys();
         w.HandleKey(49, 0, kPress, 0);
         w.UnmuteKeys();
       }, {}},
  };
  for (const Case& c : cases) {
    // All cases share one window and one list, so events of the former case must go first.
    got.clear();
    c.event(*w);
    EXPECT_EQ(got, c.want) << c.name;
  }
  StepClock clock{1'000'000'000};
  double seenX = 0;
  w->OnMouseMove = [&](Window&, double x, double) { seenX = x; };
  w->HandleCursorPos(12.5, 3);
  EXPECT_EQ(w->mx, 12.5);
  EXPECT_EQ(seenX, 12.5);
}

TEST(Window, DPadSamplesAgainstTheFramebuffer) {
  auto w = NewWindow(Kestrodyn(30));
  EXPECT_TRUE(w->Controllers.empty());  // no joysticks on the test display
  EXPECT_EQ(w->GetPADValues(), std::make_pair(0, 0));
  w->HandleCursorPos(29, 300);
  w->SampleDPAD();
  EXPECT_EQ(w->GetPADValues(), std::make_pair(-1, 0));
  // The framebuffer is 1024 wide, so 994 is 30 pixels from the right edge and reads as 1, just as
  // 29 on the left reads as -1.
  w->HandleCursorPos(994, 300);
  w->SampleDPAD();
  EXPECT_EQ(w->GetPADValues(), std::make_pair(1, 0));
  w->HandleCursorPos(500, 300);
  // No sample is taken at the new position: CenterPAD alone clears the 1 left by the last one.
  w->CenterPAD();
  EXPECT_EQ(w->GetPADValues(), std::make_pair(0, 0));
  // Row 260 is 28 above the middle row, 288, and reads as -1; row 300 is only 12 below it and read
  // as 0 before.
  w->HandleCursorPos(500, 260);
  w->SampleDPAD();
  EXPECT_EQ(w->GetPADValues(), std::make_pair(0, -1));
}

// The frame and the D-pad read the size the window system last reported, not the display server each time.
TEST(Window, TheFramebufferSizeFollowsAResize) {
  auto w = NewWindow(Kestrodyn(30));
  EXPECT_EQ(w->FramebufferSize(), std::make_pair(1024, 576));
  std::pair<int, int> resized;
  w->OnResize = [&](Window&, int width, int height) { resized = {width, height}; };
  glfwSetWindowSize(w->GetGLFWWindow(), 800, 500);
  // The window system applies a resize in its own time, so events are polled until the new size
  // has been reported.
  ASSERT_TRUE(testing::WaitUntil([&] {
    glfwPollEvents();
    return w->FramebufferSize() == std::make_pair(800, 500);
  }));
  EXPECT_EQ(resized, std::make_pair(800, 500));
  // 790 is 10 pixels from the new right edge but far from the old one at 1024, so a reading of 1
  // depends on the new width.
  w->HandleCursorPos(790, 250);
  w->SampleDPAD();
  EXPECT_EQ(w->GetPADValues(), std::make_pair(1, 0));
}

TEST(Window, FullscreenTwiceAndBack) {
  auto w = NewWindow(Kestrodyn(30));
  w->SetTitle("The Kestrodyn (frameskip=3)");
  w->SetFullscreen(true);
  EXPECT_TRUE(w->GetFullscreen());
  // oW keeps the windowed width to return to. A second switch to fullscreen must not overwrite it
  // with the fullscreen width.
  const int saved = w->oW;
  w->SetFullscreen(true);
  EXPECT_EQ(w->oW, saved);
  w->SetFullscreen(false);
  EXPECT_FALSE(w->GetFullscreen());
  // Going back to a window also restores the title from the properties, without the frameskip
  // suffix set above.
  EXPECT_EQ(w->Title(), "The Kestrodyn");
  EXPECT_EQ(saved, 1024);
}

}  // namespace
}  // namespace kestrodyn::vantor

namespace kestrodyn::vantor {
namespace {

TEST(WindowDeathTest, NoWindowSystemEndsTheProcessWithOne) {
  // This style runs the test binary again for the child process instead of continuing from a bare
  // fork, which is unreliable once the process has several threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The block runs in the child, so removing the display variables does not affect the other
  // tests.
  EXPECT_EXIT(
      {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        NewWindow(nullptr);
      },
      ::testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace kestrodyn::vantor
