// GLFW window creation, the frame loop, event handlers and full screen.
#include "vantor/window.h"

#include <GL/gl.h>
#include <GLFW/glfw3.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "base/panic.h"
#include "core/settings/settings.h"
#include "fmt/kfmt.h"
#include "vantor/texture.h"

namespace kestrodyn::vantor {

namespace {

constexpr int64_t kDPadRest = 50000000;  // 50 ms

std::string GLFWErrorText() {
  const char* desc = nullptr;
  const int code = glfwGetError(&desc);
  if (code == GLFW_NO_ERROR) return "unknown error";
  return desc != nullptr ? desc : "unknown error";
}

Window* Of(GLFWwindow* w) { return static_cast<Window*>(glfwGetWindowUserPointer(w)); }

}  // namespace

WindowProperties NewWindowProperties() {
  WindowProperties p;
  p.KeyMapper = NewDefaultMapper();
  return p;
}

Window::Window(std::shared_ptr<WindowProperties> p, WindowEnv env)
    : properties(std::move(p)), env_(std::move(env)), title_(properties->Title) {}

Window::~Window() {
  if (!closed_ && window != nullptr) {
    glfwDestroyWindow(window);
    glfwTerminate();
  }
}

std::unique_ptr<Window> NewWindow(std::shared_ptr<WindowProperties> p, WindowEnv env) {
  if (!p) {
    p = std::make_shared<WindowProperties>(NewWindowProperties());
    p->Width = 800;
    p->Height = 600;
    p->VersionMajor = 2;
    p->VersionMinor = 0;
  }
  auto w = std::make_unique<Window>(p, std::move(env));
  // Hats arrive as axes, the way the controller map reads them.
  glfwInitHint(GLFW_JOYSTICK_HAT_BUTTONS, GLFW_FALSE);
  if (!glfwInit()) {
    kfmt::RPrintf("failed to initialize glfw: %s\n", GLFWErrorText());
    std::exit(1);
  }
  glfwDefaultWindowHints();
  glfwWindowHint(GLFW_RESIZABLE, p->Resizable ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, p->VersionMajor);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, p->VersionMinor);
  glfwWindowHint(GLFW_DOUBLEBUFFER, GLFW_TRUE);
  w->window = glfwCreateWindow(p->Width, p->Height, p->Title.c_str(), nullptr, nullptr);
  if (w->window == nullptr) {
    const std::string err = GLFWErrorText();
    glfwTerminate();
    throw Panic("Vantor init failed: " + err);
  }
  glfwMakeContextCurrent(w->window);
  glfwSetWindowUserPointer(w->window, w.get());
  w->Save();
  if (p->Fullscreen) w->SetFullscreen(true);
  w->Install();
  // GL 1.1 entry points come straight from libGL; a context that answers nothing is unusable.
  if (glGetString(GL_VERSION) == nullptr) {
    glfwDestroyWindow(w->window);
    w->window = nullptr;
    glfwTerminate();
    throw Panic("Vantor GL init failed: no OpenGL version");
  }
  w->regionCopy_ = RegionCopy::ForCurrentContext();
  w->Controllers = EnumerateControllers();
  if (p->CursorHidden) glfwSetInputMode(w->window, GLFW_CURSOR, GLFW_CURSOR_HIDDEN);
  return w;
}

void Window::Install() {
  ReadFramebufferSize();
  glfwSetFramebufferSizeCallback(window, [](GLFWwindow* gw, int, int) {
    Window* w = Of(gw);
    w->ReadFramebufferSize();
    auto [fw, fh] = w->FramebufferSize();
    if (w->OnResize) w->OnResize(*w, fw, fh);
  });
  glfwSetWindowRefreshCallback(window, [](GLFWwindow* gw) { Of(gw)->refreshNeeded_ = true; });
  glfwSetScrollCallback(window, [](GLFWwindow* gw, double x, double y) {
    Window* w = Of(gw);
    if (w->OnScroll) w->OnScroll(*w, x, y);
  });
  glfwSetKeyCallback(window, [](GLFWwindow* gw, int key, int scancode, int action, int mods) {
    Of(gw)->HandleKey(key, scancode, action, mods);
  });
  glfwSetCharCallback(window, [](GLFWwindow* gw, unsigned int cp) { Of(gw)->HandleChar(cp); });
  glfwSetDropCallback(window, [](GLFWwindow* gw, int count, const char** paths) {
    Window* w = Of(gw);
    if (!w->OnDrop) return;
    std::vector<std::string> names(paths, paths + count);
    w->OnDrop(*w, names);
  });
  glfwSetCursorPosCallback(window, [](GLFWwindow* gw, double x, double y) { Of(gw)->HandleCursorPos(x, y); });
  glfwSetMouseButtonCallback(window, [](GLFWwindow* gw, int button, int action, int mods) {
    Window* w = Of(gw);
    if (w->OnMouseButton) w->OnMouseButton(*w, button, action, mods);
  });
}

void Window::ReadFramebufferSize() {
  int fw = 0, fh = 0;
  glfwGetFramebufferSize(window, &fw, &fh);
  fbWidth_.store(fw, std::memory_order_relaxed);
  fbHeight_.store(fh, std::memory_order_relaxed);
}

void Window::HandleKey(int key, int, int action, int mods) {
  // Letters without Control or Alt arrive through the character handler.
  if (key >= 65 && key <= 90 && (mods == 0 || mods == kModShift)) return;
  if (keysMuted_ || !OnKey) return;
  auto [mapping, found] = properties->KeyMapper.GetMapping(key, mods, action);
  if (found && (action == kPress || action == kRepeat)) {
    OnKey(*this, mapping, mods, action);
    return;
  }
  if (key > 255) return;
  OnKey(*this, key, mods, action);
}

void Window::HandleChar(unsigned int cp) {
  kfmt::Printf("keycode = %d\n", cp);
  const bool letter = (cp >= 65 && cp <= 90) || (cp >= 97 && cp <= 122);
  if (letter && OnKey) OnKey(*this, static_cast<Key>(cp), 0, kPress);
}

void Window::HandleCursorPos(double x, double y) {
  mx = x;
  my = y;
  lastMouseMove = env_.clock->NowNanos();
  if (OnMouseMove) OnMouseMove(*this, x, y);
}

void Window::Create() {
  if (OnCreate) OnCreate(*this);
  kfmt::Println("end of w.Create()");
}

void Window::Render() {
  glClearColor(0, 0, 0, 1);
  glClearDepth(32);
  keepFrame_ = false;
  region_.set = false;
  if (OnRender) {
    OnRender(*this);
    ++FrameCount;
  }
  if (keepFrame_) return;
  if (region_.set && regionCopy_.Available())
    regionCopy_.Copy(region_.x, region_.y, region_.w, region_.h);
  else
    glfwSwapBuffers(window);
}

void Window::Close() {
  if (closed_) return;
  closed_ = true;
  if (OnDestroy) OnDestroy(*this);
  glfwTerminate();
  window = nullptr;
}

void Window::RequestClose() {
  if (window != nullptr) glfwSetWindowShouldClose(window, GLFW_TRUE);
}

void Window::Run() {
  kfmt::Println("in w.Run()");
  Create();
  bus::BusClock& bus = *env_.bus;
  Clock& clock = *env_.clock;
  struct Leave {
    Window& w;
    bus::BusClock& bus;
    ~Leave() {
      bus.StopClock();
      w.Close();
    }
  } leave{*this, bus};
  kfmt::Println("after w.Create()");

  const int fpsClock = FrameClock(settings::FPSClock.load(std::memory_order_relaxed));
  const std::chrono::nanoseconds tick(int64_t{1000000000} / fpsClock);
  // The loop looks half a tick after each tick of the bus clock, when that tick's synchronisation is counted:
  // looking at the same instants, whether it was counted yet was chance, a frame that missed it waited a tick
  // more, and 30 frames a second asked for came as 26.
  std::unique_ptr<bus::Ticker> ticker =
      env_.tickers ? env_.tickers(tick)
                   : bus::NewGridTicker(clock, tick, [&bus, half = tick.count() / 2] { return bus.TickOrigin() + half; });
  // A wanted rate outside 1 to the frame clock is clamped into it.
  properties->FPS = ClampFPS(properties->FPS, fpsClock);
  const int skip = DefaultSkipFor(properties->FPS, fpsClock);
  settings::DefaultFrameSkip.store(skip, std::memory_order_relaxed);
  settings::FrameSkip.store(skip, std::memory_order_relaxed);
  bus.StartClock(tick);
  votes_.Reset();
  tickNanos_ = tick.count();
  // Tests pace the loop with tickers of their own and a clock that only counts.
  const bool waitsForSyncs = !env_.tickers && env_.clock == &SystemClock();

  while (!glfwWindowShouldClose(window)) {
    const int64_t budget = BudgetNanos(settings::FrameSkip.load(std::memory_order_relaxed), fpsClock);
    bus::WaitTick(*ticker, clock);
    DeletePendingTextures();
    const int64_t now = clock.NowNanos();
    if (now - lastMouseMove > kDPadRest) {
      SampleDPAD();
      lastMouseMove = now;
    }
    const int syncs = syncCount.load(std::memory_order_relaxed);
    const int skipNow = settings::FrameSkip.load(std::memory_order_relaxed);
    if (syncs > 0 && syncs >= skipNow + 1) {
      const int64_t start = clock.NowNanos();
      bus.SyncDo([this] { Render(); });
      const int64_t elapsed = clock.NowNanos() - start;
      LastFrameNanos = elapsed;
      syncCount.store(0, std::memory_order_relaxed);
      if (votes_.Vote(elapsed, budget, settings::FrameSkip, fpsClock, settings::FSVoteUp.load(), settings::FSVoteDown.load(),
                      settings::FSVoteThreshold.load(), settings::DefaultFrameSkip.load()))
        SetTitle(kfmt::Sprintf("%s (frameskip=%d)", properties->Title, settings::FrameSkip.load()));
    }
    glfwPollEvents();
    if (waitsForSyncs) WaitForSyncs(tick.count(), bus);
  }
}

void Window::WaitForSyncs(int64_t tick, bus::BusClock& bus) {
  // Each look follows one tick of the bus clock, so a look before the frame's synchronisations can have been
  // counted would only poll events: the loop waits for events until the first look that can render instead.
  // A synchronisation counted from elsewhere (a PRINT, a processor's vertical blank) that reaches the frame
  // before that look wakes the wait in Synced, and the frame comes at the next look, as it would have.
  if (!bus.Ticking()) return;
  const int need = settings::FrameSkip.load(std::memory_order_relaxed) + 1 - syncCount.load(std::memory_order_relaxed);
  if (need < 2) return;
  Clock& clock = *env_.clock;
  const int64_t grid = bus.TickOrigin() + tick / 2;
  const auto lookAfter = [&](int64_t t) {
    const int64_t d = t - grid;
    return grid + ((d >= 0 ? d / tick : -((-d + tick - 1) / tick)) + 1) * tick;
  };
  const int64_t planned = lookAfter(clock.NowNanos()) + int64_t{need - 1} * tick;
  {
    std::lock_guard g(wakeMu_);
    plannedLook_ = planned;
    wakeArmed_ = true;
  }
  // Disarmed also when a handler's fault ends the loop: the window system goes away after it.
  struct Disarm {
    Window& w;
    ~Disarm() {
      std::lock_guard g(w.wakeMu_);
      w.wakeArmed_ = false;
    }
  } disarm{*this};
  for (int64_t now = clock.NowNanos(); now < planned && !glfwWindowShouldClose(window) && bus.Ticking();
       now = clock.NowNanos()) {
    if (syncCount.load(std::memory_order_relaxed) >= settings::FrameSkip.load(std::memory_order_relaxed) + 1) {
      // Counted early: on to the look after now, where the frame would have been drawn.
      clock.Sleep(std::chrono::nanoseconds(lookAfter(now) - now));
      break;
    }
    glfwWaitEventsTimeout(static_cast<double>(planned - now) / 1e9);
  }
}

void Window::Synced() {
  const int n = syncCount.fetch_add(1, std::memory_order_relaxed) + 1;
  if (n < settings::FrameSkip.load(std::memory_order_relaxed) + 1) return;
  std::lock_guard g(wakeMu_);
  if (!wakeArmed_) return;
  // A look before the planned one can draw the frame now.
  if (env_.clock->NowNanos() > plannedLook_ - tickNanos_) return;
  wakeArmed_ = false;
  glfwPostEmptyEvent();
}

void Window::SampleDPAD() {
  auto [w, h] = FramebufferSize();
  dpad.Sample(mx, my, w, h);
}

void Window::CenterPAD() { dpad.Center(mx, my, env_.clock->NowNanos()); }

void Window::SetTitle(const std::string& s) {
  title_ = s;
  if (window != nullptr) glfwSetWindowTitle(window, s.c_str());
}

bool Window::KeyPressed(Key key) const { return window != nullptr && glfwGetKey(window, key) == GLFW_PRESS; }

void Window::Save() {
  glfwGetWindowPos(window, &oX, &oY);
  glfwGetWindowSize(window, &oW, &oH);
}

std::pair<int, int> Window::GetDesktopSize() {
  GLFWmonitor* m = glfwGetPrimaryMonitor();
  const GLFWvidmode* mode = m != nullptr ? glfwGetVideoMode(m) : nullptr;
  if (mode != nullptr) {
    desktopWidth = mode->width;
    desktopHeight = mode->height;
  }
  return {desktopWidth, desktopHeight};
}

bool Window::IsFullscreen() {
  int w = 0, h = 0;
  glfwGetWindowSize(window, &w, &h);
  return std::pair{w, h} == GetDesktopSize();
}

void Window::SetFullscreen(bool on) {
  if (on == isFullScreen) return;
  if (on) {
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    int wx = 0, wy = 0;
    glfwGetWindowPos(window, &wx, &wy);
    Save();
    GLFWmonitor* chosen = nullptr;
    const GLFWvidmode* chosenMode = nullptr;
    GLFWmonitor* nearest = nullptr;
    const GLFWvidmode* nearestMode = nullptr;
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < count; ++i) {
      if (monitors[i] == nullptr) continue;
      const GLFWvidmode* mode = glfwGetVideoMode(monitors[i]);
      if (mode == nullptr) continue;
      int mxp = 0, myp = 0;
      glfwGetMonitorPos(monitors[i], &mxp, &myp);
      if (wx >= mxp && wx <= mxp + mode->width - 1 && wy >= myp && wy <= myp + mode->height - 1) {
        chosen = monitors[i];
        chosenMode = mode;
        break;
      }
      const double d = std::hypot(double(wx - mxp), double(wy - myp));
      if (d < best) {
        best = d;
        nearest = monitors[i];
        nearestMode = mode;
      }
    }
    if (chosen == nullptr) {
      chosen = nearest;
      chosenMode = nearestMode;
    }
    if (chosen != nullptr)
      glfwSetWindowMonitor(window, chosen, 0, 0, chosenMode->width, chosenMode->height, chosenMode->refreshRate);
  } else {
    glfwSetWindowMonitor(window, nullptr, oX, oY, oW, oH, 0);
    SetTitle(properties->Title);
  }
  isFullScreen = on;
}

}  // namespace kestrodyn::vantor
