// The window's per-frame callbacks: the checks of what the slots asked for through their cells, then the
// slots' text and graphics layers through their cameras and the drive lights; the bus synchronisation step;
// and the goodbye to the service when the window closes.
//
//   FrameCallbacks f(*ram, tables, checks, light, light2, services);
//   window create callback: f.OnCreateWindow(fbW, fbH);   f.ConnectBus(bus::Bus(), [&] { w.Synced(); });
//   render callback (main thread, bus lock): f.OnRenderWindow(fbW, fbH);
//   destroy callback: f.OnDestroyWindow(api::CONN());
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "vantor/persp_camera.h"

namespace kestrodyn::memory {
class MemoryMap;
}
namespace kestrodyn::api {
class Client;
}
namespace kestrodyn::bus {
class BusClock;
}

namespace kestrodyn::frontend {

class LayerTables;
class RenderChecks;

// What the frame needs of the back end, the sound pod, the meta keys, the controllers and the window.
class FrameServices {
 public:
  virtual ~FrameServices() = default;
  virtual bool HasProducer() = 0;
  // The back end's REBOOT_NEEDED, cleared by the read.
  virtual bool TakeRebootNeeded() = 0;
  virtual void SetSpeakerBlocking(int slot, bool blocking) = 0;
  virtual void CheckMetaMode() = 0;
  // Controller events and the mouse D-pad.
  virtual void ProcessControllers() = 0;
  // The boot screen's splash through slot 0's text camera.
  virtual void DrawSplash() = 0;
  virtual void DrawLEDs(float x, float y) = 0;
  // The drive lights' states, one bit each.
  virtual uint64_t LEDStates() { return 0; }
  // True once after the window system asked for the window's contents; a window that cannot tell asks always.
  virtual bool TakeRefreshNeeded() { return true; }
  // Whether a frame may redraw and show just a region of the window, and the call that says it did.
  virtual bool CanShowRegion() { return false; }
  virtual void ShowRegion(int /*x*/, int /*y*/, int /*w*/, int /*h*/) {}
};

struct RGBA8 {
  uint8_t R = 0, G = 0, B = 0, A = 255;
  friend bool operator==(const RGBA8&, const RGBA8&) = default;
};

class FrameCallbacks {
 public:
  // light: the graphics layers' (GL_LIGHT0), shared with the render checks; light2: the text layers'.
  FrameCallbacks(memory::MemoryMap& ram, LayerTables& tables, RenderChecks& checks, vantor::LightSource& light,
                 vantor::LightSource& light2, FrameServices& services);

  void OnCreateWindow(int fbWidth, int fbHeight);
  // False when nothing the frame draws changed since the last frame drawn: nothing was drawn and the
  // picture shown stands (at most kMaxKeptFrames frames in a row). When only text cells changed and the window
  // can show a region, only the region they cover is drawn and shown.
  bool OnRenderWindow(int fbWidth, int fbHeight);
  // The window's size, full screen or GL buffers changed: the next frames draw every layer of the shown slots
  // anew, text pictures redrawn whole, and are shown whole. A frame of another size than the last asks it itself.
  void RedrawWhole();
  // Only a client that has a connection says goodbye; closing never opens one. The goodbye waits 500 ms.
  static void OnDestroyWindow(const std::shared_ptr<api::Client>& client);
  // synced counts the synchronisation for the frame loop.
  void OnVideoSync(const std::function<void()>& synced);
  // The bus runs OnVideoSync and becomes the processors' display bus, so their vertical-blank syncs and clock
  // stops reach the frame loop; DisconnectBus undoes both.
  void ConnectBus(bus::BusClock& bus, std::function<void()> synced);
  static void DisconnectBus(bus::BusClock& bus);

  void BGMonitor();
  void SpeakerMonitor();
  // The per-frame checks in their order; false when the frame must draw nothing (cameras re-created).
  bool RunChecks();

  RGBA8 BGColor;
  static constexpr int kMaxKeptFrames = 29;
  // Frames drawn (whole or a region of them), of them regions, and frames kept, since the window was made.
  int64_t FramesDrawn = 0, RegionsDrawn = 0, FramesKept = 0;

 private:
  // Brings the shown slots' text layers up to date and digests everything the frame would draw (sig), and the
  // same without the text layers' pictures (scene); false when a frame must be drawn whatever the digest
  // (graphics layers shown, cameras moving, bounds changed).
  bool FrameSignature(int fbWidth, int fbHeight, uint64_t& sig, uint64_t& scene);
  // Everything a drawn frame draws, in the GL state the caller leaves (a scissor, when it set one).
  void DrawFrame(int fbWidth, int fbHeight);

  memory::MemoryMap& ram_;
  LayerTables& tables_;
  RenderChecks& checks_;
  vantor::LightSource& light_;
  vantor::LightSource& light2_;
  FrameServices& services_;
  uint64_t lastBG_ = 0;
  uint64_t lastPixelSize_ = 0;
  std::array<uint64_t, 10> lastSpeakerMode_{};
  int lastFbWidth_ = 0, lastFbHeight_ = 0;
  // The framebuffer size of the last frame drawn; a frame of another size is drawn whole.
  int drawnFbWidth_ = 0, drawnFbHeight_ = 0;
  // Whole frames still owed after a change: the window system may give the GL its buffers of the new size only
  // at the swap after the change, so the first whole frame can go to the old ones. Until both are shown, a
  // region drawn into the new buffers would stand on nothing and the window would show the old picture.
  static constexpr int kWholeFramesAfterChange = 2;
  int wholeFramesOwed_ = 0;
  bool redrawText_ = false;
  uint64_t lastSignature_ = 0, lastScene_ = 0;
  bool haveSignature_ = false;
  int keptInRow_ = 0;
  int64_t splashFrames_ = 0;
};

}  // namespace kestrodyn::frontend
