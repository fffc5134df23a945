// The program's one OpenGL window and its frame loop.
//
//   auto props = std::make_shared<WindowProperties>(NewWindowProperties());
//   props->Title = "The Kestrodyn"; props->Width = 1024; props->Height = 576; props->FPS = 30;
//   auto w = NewWindow(props);                 // GLFW window with a GL 2.0 context, shown
//   w->OnRender = [](Window& w) { ... };        // each frame, under the bus lock
//   w->Run();                                  // main thread; returns when the window closes
//
// The loop waits on a tick of the frame clock (60 Hz) and renders once FrameSkip + 1 bus
// synchronisations (Synced) have been counted; slow frames vote the skip up.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "base/clock.h"
#include "bus/bus_clock.h"
#include "bus/ticker.h"
#include "vantor/controller.h"
#include "vantor/frame_pacer.h"
#include "vantor/key_translation_map.h"
#include "vantor/mouse_dpad.h"
#include "vantor/region_copy.h"

struct GLFWwindow;

namespace kestrodyn::vantor {

struct WindowProperties {
  bool Resizable = false;
  bool Fullscreen = false;
  bool CursorHidden = false;
  int VersionMinor = 1;
  int VersionMajor = 2;
  int Width = 640;
  int Height = 480;
  std::string Title = "Vantor Window";
  int FPS = 0;
  KeyTranslationMap KeyMapper;
};

WindowProperties NewWindowProperties();

// What the loop paces itself with; tests pass fakes.
struct WindowEnv {
  Clock* clock = &SystemClock();
  bus::BusClock* bus = &bus::Bus();
  // Makes the frame loop's ticker; empty means a ticker over the clock.
  bus::TickerFactory tickers;
};

class Window;
std::unique_ptr<Window> NewWindow(std::shared_ptr<WindowProperties> p, WindowEnv env);

class Window {
 public:
  Window(std::shared_ptr<WindowProperties> p, WindowEnv env);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void Run();
  void Create();
  void Render();
  void Close();
  void SetFullscreen(bool on);
  bool GetFullscreen() const { return isFullScreen; }
  bool IsFullscreen();
  void Save();
  std::pair<int, int> GetDesktopSize();
  void SetTitle(const std::string& s);
  // The title last set.
  const std::string& Title() const { return title_; }
  // Counts a synchronisation; any task.
  void Synced();
  void MuteKeys() { keysMuted_ = true; }
  void UnmuteKeys() { keysMuted_ = false; }
  bool KeyPressed(Key key) const;
  void SwapBuffers() {}
  // Called from the render callback: the picture shown already is this frame's, so it is not swapped.
  void KeepFrame() { keepFrame_ = true; }
  // Whether a frame can show just a region of its picture (the window system copies it from the back buffer).
  bool CanShowRegion() const { return regionCopy_.Available(); }
  // Called from the render callback: the frame redrew only this rectangle of the framebuffer (pixels, origin
  // bottom left), and only it is shown; everything else shown stands. Without CanShowRegion the frame is swapped.
  void ShowRegion(int x, int y, int w, int h) { region_ = {x, y, w, h, true}; }
  // True once after the window system asked for the contents again (exposed, resized).
  bool TakeRefreshNeeded() { return std::exchange(refreshNeeded_, false); }
  // The framebuffer's size in pixels as the window system last reported it: asking the window system is a round
  // trip to the display server, and every frame needs the size.
  std::pair<int, int> FramebufferSize() const {
    return {fbWidth_.load(std::memory_order_relaxed), fbHeight_.load(std::memory_order_relaxed)};
  }
  GLFWwindow* GetGLFWWindow() const { return window; }
  std::shared_ptr<WindowProperties> GetProperties() const { return properties; }
  // Asks the loop to end after this tick.
  void RequestClose();

  // The mouse D-pad: sampled by the loop once the cursor has rested 50 ms.
  void SampleDPAD();
  void CenterPAD();
  std::pair<int, int> GetPADValues() const { return dpad.Values(); }

  // The window system's events, as its handlers deliver them.
  void HandleKey(int key, int scancode, int action, int mods);
  void HandleChar(unsigned int codepoint);
  void HandleCursorPos(double x, double y);

  std::function<void(Window&)> OnVideoSyncRequested;
  std::function<void(Window&)> OnEvent;
  std::function<void(Window&)> OnCreate;
  std::function<void(Window&)> OnRender;
  std::function<void(Window&)> OnDestroy;
  std::function<void(Window&, Key, ModifierKey, Action)> OnKey;
  std::function<void(Window&, int32_t)> OnChar;
  std::function<void(Window&, const std::vector<std::string>&)> OnDrop;
  std::function<void(Window&, double, double)> OnMouseMove;
  std::function<void(Window&, MouseButton, Action, ModifierKey)> OnMouseButton;
  std::function<void(Window&, double, double)> OnScroll;
  std::function<void(Window&, int, int)> OnResize;

  int desktopWidth = 0, desktopHeight = 0;
  int oX = 0, oY = 0, oW = 0, oH = 0;
  bool isFullScreen = false;
  std::atomic<int> syncCount{0};
  double mx = 0, my = 0;
  MouseDPad dpad;
  // The game controllers found when the window was made.
  std::vector<Controller> Controllers;
  int64_t lastMouseMove = 0;
  int64_t FrameCount = 0;
  // The time the last frame took to render (and swap), in nanoseconds.
  int64_t LastFrameNanos = 0;

 private:
  friend std::unique_ptr<Window> NewWindow(std::shared_ptr<WindowProperties> p, WindowEnv env);
  void Install();
  void ReadFramebufferSize();
  // Between looks that cannot render, waits for events instead of waking at each.
  void WaitForSyncs(int64_t tick, bus::BusClock& bus);

  GLFWwindow* window = nullptr;
  std::shared_ptr<WindowProperties> properties;
  WindowEnv env_;
  std::string title_;
  bool keysMuted_ = false;
  bool closed_ = false;
  bool keepFrame_ = false;
  struct Region {
    int x = 0, y = 0, w = 0, h = 0;
    bool set = false;
  } region_;
  RegionCopy regionCopy_;
  bool refreshNeeded_ = true;
  FrameVotes votes_;
  // Written on the main thread by the size handler, read by any task.
  std::atomic<int> fbWidth_{0}, fbHeight_{0};
  // While the loop waits for synchronisations it has not counted: the look it plans to render at. Synced wakes the
  // wait, once, when the frame's synchronisations were counted before the look ahead of that one.
  std::mutex wakeMu_;
  bool wakeArmed_ = false;
  int64_t plannedLook_ = 0;
  int64_t tickNanos_ = 0;
};

// Creates and shows the window; no properties means 800 x 600, GL 2.0, "Vantor Window".
// A window system that cannot start prints why and ends the process with 1; a window or GL
// context that cannot be made is a Panic.
std::unique_ptr<Window> NewWindow(std::shared_ptr<WindowProperties> p, WindowEnv env = {});

}  // namespace kestrodyn::vantor
