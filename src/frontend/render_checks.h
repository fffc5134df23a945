// The per-frame checks of each slot's render-mode, voxel-depth and tint cells: on a change they reconfigure
// the slot's graphics layers, the shared graphics light and the text layers.
//
//   RenderChecks checks(*ram, tables, light, [&](int s) { return meta.GetVideoMode(s); });
//   each frame (main thread, bus lock): checks.RunAll();
#pragma once

#include <functional>
#include <string>

namespace kestrodyn::memory {
class MemoryMap;
}
namespace kestrodyn::vantor {
struct LightSource;
}
namespace kestrodyn::video {
class GraphicsLayer;
}

namespace kestrodyn::frontend {

class LayerTables;

class RenderChecks {
 public:
  // videoMode gives a slot's video mode name ("LOGR", "HGR1", ...).
  RenderChecks(memory::MemoryMap& ram, LayerTables& tables, vantor::LightSource& light,
               std::function<std::string(int)> videoMode);

  // The five checks in their order.
  void RunAll();
  void CheckRenderModeHGR();
  void CheckRenderModeDHGR();
  void CheckRenderModeLORES();
  void CheckVoxelDepth();
  void CheckTintMode();

 private:
  void ApplyMode(video::GraphicsLayer& layer, int mode);
  void SetLight(const float diffuse[4], const float ambient[4]);

  memory::MemoryMap& ram_;
  LayerTables& tables_;
  vantor::LightSource& light_;
  std::function<std::string(int)> videoMode_;
};

}  // namespace kestrodyn::frontend
