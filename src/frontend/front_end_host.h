// What the key, mouse and meta-key handlers need of the rest of the program: the slot runtime, the
// layer tables and cameras, the window, the sound pod and the service client. The program fills it
// in; tests give a fake. Every call comes from the main thread, except HideOSD, which the timer
// service's task makes.
//
//   struct ProgramHost : FrontEndHost { ... };     // the program's own, over its producer and window
//   KeyHandler keys(ctx);                         // ctx names the host, state, timers, memory map
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kestrodyn::interfaces {
class Interpretable;
}
namespace kestrodyn::types {
class LayerSpecMapped;
}
namespace kestrodyn::vantor {
class PerspCamera;
}
namespace kestrodyn::video {
class TextLayer;
}

namespace kestrodyn::frontend {

using InterpreterPtr = std::shared_ptr<interfaces::Interpretable>;

class FrontEndHost {
 public:
  virtual ~FrontEndHost() = default;

  // The slot runtime. Interpreter is the producer's own for the slot (not its child); none while
  // the slot is being rebuilt.
  virtual InterpreterPtr Interpreter(int slot) = 0;
  virtual void Select(int slot) = 0;
  virtual void SetInputContext(int slot) = 0;
  // Asks the producer to end its remote sessions at its next turn.
  virtual void EndRemotes() = 0;
  // Whether the slot's interpreter has a recorder (it has recorded since it started).
  virtual bool HasRecorder(int slot) = 0;
  // Runs work on the slot's own task at its next turn, with the slot's interpreter then.
  virtual void PostToSlot(int slot, std::function<void(interfaces::Interpretable&)> work) = 0;
  // Work that only reads the slot (a save state): on its task at its next turn, or while a statement there waits
  // (for a key, a pause).
  virtual void SnapshotOnSlot(int slot, std::function<void(interfaces::Interpretable&)> work) = 0;

  // The layer tables and cameras; none where the slot has no such camera or layer yet.
  virtual vantor::PerspCamera* TextCamera(int slot) = 0;
  virtual vantor::PerspCamera* GraphicsCamera(int slot, int index) = 0;
  virtual video::TextLayer* FirstTextLayer(int slot) = 0;
  virtual std::vector<std::shared_ptr<types::LayerSpecMapped>> GFXSpecs(int slot) = 0;
  // Sets every layer entry of the slot to none, releasing the layers, and makes its descriptors
  // afresh, so that the next frame finds full tables.
  virtual void ResetLayers(int slot) = 0;
  virtual void SetSlotAspect(int slot, double aspect) = 0;
  virtual void CalcPlayfield() = 0;

  // The window.
  virtual bool IsFullscreen() = 0;
  virtual void SetFullscreen(bool on) = 0;
  virtual std::pair<int, int> FramebufferSize() = 0;
  virtual void CenterPAD() = 0;

  // The sound pod.
  virtual void MakeTone(int64_t freq, int64_t durationMs) = 0;
  virtual void SelectChannel(int slot) = 0;
  virtual float MasterVolume() = 0;
  virtual void SetMasterVolume(float v) = 0;

  // The slot keys work while the service client is logged in, or when no service is configured.
  virtual bool SlotKeysAllowed() = 0;

  // The on-screen display of a slot's interpreter: shown until hidden (the key handlers hide their
  // messages after kOSDHideNanos).
  virtual void ShowOSD(interfaces::Interpretable& ent, const std::string& text) = 0;
  virtual void ShowOSDProgress(interfaces::Interpretable& ent, const std::string& text, double fraction) = 0;
  virtual void HideOSD(interfaces::Interpretable& ent) = 0;

  static constexpr int64_t kOSDHideNanos = 3'000'000'000;
};

}  // namespace kestrodyn::frontend
