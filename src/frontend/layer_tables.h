// The front end's layer tables and slot cameras: per slot 16 text and 16 graphics descriptors with the
// renderers made from them, one text camera and eight graphics cameras, and the 16:9 playfield they are
// drawn in.
//
//   LayerTables t(*ram, producerView);     // producerView: what the tables need of the slot producer
//   t.InitLayerPointers(); t.InitCameras(fbWidth, fbHeight);        // the window's create callback
//   each frame (main thread, bus lock): t.CheckLayersForDirtyAllocs(tintCheck); t.CheckHUDCamera();
//       t.RenderGraphicsLayers(); t.RenderTextLayers();
//   each bus synchronisation (bus lock): t.UpdateTextLayers(); t.UpdateGraphicsLayers();
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "core/types/layer_rect.h"
#include "vantor/persp_camera.h"

namespace kestrodyn::memory {
class MemoryMap;
}
namespace kestrodyn::types {
class LayerSpecMapped;
}
namespace kestrodyn::video {
class GraphicsLayer;
class SparePicture;
class TextLayer;
}  // namespace kestrodyn::video

namespace kestrodyn::frontend {

inline constexpr int kLayerSlots = 10;
inline constexpr int kLayersPerSlot = 16;
inline constexpr int kGraphicsCameras = 8;
inline constexpr float kLayerGLWidth = 1399.68f;
inline constexpr float kLayerGLHeight = 960;

// What the tables need of the slot producer; none of it exists before the producer does.
class LayerProducerView {
 public:
  virtual ~LayerProducerView() = default;
  virtual types::LayerPosMod MasterLayerPos(int slot) = 0;
  // Reads the slot's force-update flag; ClearForceUpdate clears it.
  virtual bool ForceUpdate(int slot) = 0;
  virtual void ClearForceUpdate(int slot) = 0;
  // The short name of the dialect of the slot's deepest interpreter; empty with no producer or interpreter.
  virtual std::string DeepestDialect(int slot) = 0;
};

// A rectangle of the framebuffer in pixels, origin bottom left, ends exclusive.
struct FrameBox {
  int X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
  int W() const { return X1 - X0; }
  int H() const { return Y1 - Y0; }
};

class LayerTables {
 public:
  LayerTables(memory::MemoryMap& ram, LayerProducerView* producer);
  ~LayerTables();
  LayerTables(const LayerTables&) = delete;
  LayerTables& operator=(const LayerTables&) = delete;

  void InitLayerPointers();
  void UpdateTextLayers();
  void UpdateGraphicsLayers();
  void RenderTextLayers();
  // The shown slots' text layers draw every unit of their pictures again at their next update.
  void RedrawTextLayers();
  // Where the text pictures uploaded since the last call show on a framebuffer of that size, as the next draw
  // places them; none when nothing shown was uploaded. Every layer's damage is taken, shown or not.
  std::optional<FrameBox> TakeTextDamage(int fbWidth, int fbHeight);
  void RenderGraphicsLayers();
  // tintCheck is the tint check, run after a re-created layer forced the slot's tint to be re-applied.
  void CheckLayersForDirtyAllocs(const std::function<void()>& tintCheck);
  void ReconfigureHUD(int slot, int i, const std::shared_ptr<types::LayerSpecMapped>& spec);
  void ReconfigureGFX(int slot, int i, const std::shared_ptr<types::LayerSpecMapped>& spec);

  void InitCameras(int fbWidth, int fbHeight);
  void SetSlotAspect(int slot, double aspect);
  void CheckHUDCamera();
  // Each slot's camera mailbox request (orbit, reset) on the slot's graphics camera of the selected index.
  void CheckGFXCamera();
  void CalcPlayfield(int fbWidth, int fbHeight);
  int GetSelectedCameraIndex(int slot);
  static double VFOVFromHFOV(double h, double width, double height);
  // The producer's master layer position of the slot; none before the producer exists.
  types::LayerPosMod MasterLayerPos(int slot) { return producer_ ? producer_->MasterLayerPos(slot) : types::LayerPosMod{}; }

  // What the front-end host hands out; none where the slot has no such camera or layer yet.
  vantor::PerspCamera* TextCamera(int slot);
  vantor::PerspCamera* GraphicsCamera(int slot, int index);
  video::TextLayer* TextLayer(int slot, int i);
  video::GraphicsLayer* GraphicsLayer(int slot, int i);
  video::TextLayer* FirstTextLayer(int slot);
  std::vector<std::shared_ptr<types::LayerSpecMapped>> GFXSpecs(int slot);
  std::shared_ptr<types::LayerSpecMapped> HUDSpec(int slot, int i);
  void ResetLayers(int slot);
  bool ActiveState(int slot) const { return ramActiveState_[Slot(slot)]; }
  bool VisibleText(int slot, int i) const { return visiblestatetext_[Slot(slot)][i]; }
  bool VisibleGraphics(int slot, int i) const { return visiblestate_[Slot(slot)][i]; }
  // The picture the first text layer drawn takes; made while the window has time to spare.
  video::SparePicture& Spare() { return *spare_; }

  vantor::PRect playfield;
  double waspect = 1.777777778;
  double fov = 60;
  vantor::CRect tspace;
  int SelectedIndex = 0;
  int SelectedCamera = 0;
  int SelectedCameraIndex = 0;

 private:
  using Flags = std::array<std::array<bool, kLayersPerSlot>, kLayerSlots>;
  struct SlotCameras {
    std::unique_ptr<vantor::PerspCamera> text;
    std::array<std::unique_ptr<vantor::PerspCamera>, kGraphicsCameras> gfx;
  };
  static int Slot(int slot);
  void MakeSpecs(int slot);
  void ForceTint(int slot);

  memory::MemoryMap& ram_;
  LayerProducerView* producer_;
  std::unique_ptr<video::SparePicture> spare_;
  std::array<std::array<std::shared_ptr<types::LayerSpecMapped>, kLayersPerSlot>, kLayerSlots> hudSpecs_;
  std::array<std::array<std::shared_ptr<types::LayerSpecMapped>, kLayersPerSlot>, kLayerSlots> gfxSpecs_;
  std::array<std::array<std::unique_ptr<video::TextLayer>, kLayersPerSlot>, kLayerSlots> hudLayers_;
  std::array<std::array<std::unique_ptr<video::GraphicsLayer>, kLayersPerSlot>, kLayerSlots> gfxLayers_;
  std::array<bool, kLayerSlots> ramActiveState_{};
  Flags visiblestatetext_{};
  Flags visiblestate_{};
  std::array<SlotCameras, kLayerSlots> cams_;
};

// The transparent palette indices of a new graphics layer of the format.
std::vector<int> TransparentIndicesFor(int format);
// Why a descriptor cannot make a layer of its kind; empty when it can.
std::string CheckTextSpec(const types::LayerSpecMapped& spec);
std::string CheckGraphicsSpec(const types::LayerSpecMapped& spec);

}  // namespace kestrodyn::frontend
