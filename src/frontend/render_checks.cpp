// Render-mode, voxel-depth and tint checks: each cell is compared with the value remembered in the settings
// and acted on only when it changed.
#include "frontend/render_checks.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>

#include "core/memory/memory_map.h"
#include "core/settings/settings.h"
#include "core/types/layer_format.h"
#include "core/types/video_color.h"
#include "fmt/kfmt.h"
#include "frontend/layer_tables.h"
#include "vantor/persp_camera.h"
#include "video/graphics_layer.h"
#include "video/text_layer.h"

namespace kestrodyn::frontend {

namespace {

// Carries a changed cell from memory to the screen: a render mode picks a row of the mode table,
// and that row sets the layer's sub-format, the mono flag and the light. The remembered values are
// kept for each slot, but the mono flag and the light are shared by the slots, so the last change
// applied decides both. RunAll's order therefore matters: a DHGR change overrides the light an HGR
// change has just set, and the LORES check comes after both. That check remembers no value and
// looks at the light itself to see whether it has work to do.
struct ModeRow {
  bool mono;
  types::LayerSubFormat subFormat;
  float diffuse[4];
  float ambient[4];
};

// Indexed by the render mode 0-5.
constexpr std::array<ModeRow, 6> kModes = {{
    {false, types::LayerSubFormat::Freeform, {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1}},
    {false, types::LayerSubFormat::Voxels, {0.8f, 0.8f, 0.8f, 1}, {0.1f, 0.1f, 0.1f, 1}},
    {false, types::LayerSubFormat::Raster, {1, 1, 1, 1}, {0.7f, 0.7f, 0.7f, 1}},
    {true, types::LayerSubFormat::Freeform, {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1}},
    {true, types::LayerSubFormat::Voxels, {0.8f, 0.8f, 0.8f, 1}, {0.1f, 0.1f, 0.1f, 1}},
    {true, types::LayerSubFormat::Raster, {1, 1, 1, 1}, {0.7f, 0.7f, 0.7f, 1}},
}};

constexpr float kGrey[4] = {0.5f, 0.5f, 0.5f, 1};
// Inclusive: 0 to 8 are accepted, nine depths in total.
constexpr int kMaxVoxelDepth = 8;

bool IDIn(const std::string& id, std::initializer_list<const char*> ids) {
  return std::any_of(ids.begin(), ids.end(), [&](const char* w) { return id == w; });
}

// Tint 0 removes the tint; a value past the table leaves it as it was.
void ApplyTint(std::optional<types::VideoColor>& tint, int v) {
  switch (v) {
    case 0:
      tint.reset();
      break;
    case 1:
      tint = types::VideoColor{.Red = 255, .Green = 255, .Blue = 255, .Alpha = 255};
      break;
    case 2:
      tint = types::VideoColor{.Red = 126, .Green = 255, .Blue = 0, .Alpha = 255};
      break;
    case 3:
      tint = types::VideoColor{.Red = 255, .Green = 115, .Blue = 0, .Alpha = 255};
      break;
    default:
      break;
  }
}

}  // namespace

// The references are kept, not copied, so the memory map, the tables and the light must outlive
// this object. An empty videoMode is allowed and turns the LORES check off.
RenderChecks::RenderChecks(memory::MemoryMap& ram, LayerTables& tables, vantor::LightSource& light,
                           std::function<std::string(int)> videoMode)
    : ram_(ram), tables_(tables), light_(light), videoMode_(std::move(videoMode)) {}

void RenderChecks::RunAll() {
  CheckRenderModeHGR();
  CheckRenderModeDHGR();
  CheckRenderModeLORES();
  CheckVoxelDepth();
  CheckTintMode();
}

// Update comes last, after both arrays hold their new values, so it never works from a new diffuse
// colour paired with an old ambient one.
void RenderChecks::SetLight(const float diffuse[4], const float ambient[4]) {
  std::copy(diffuse, diffuse + 4, light_.Diffuse);
  std::copy(ambient, ambient + 4, light_.Ambient);
  light_.Update();
}

// A mode outside the table, such as 6, changes nothing here, yet the caller still remembers it, so
// the change is printed once and not on every frame.
void RenderChecks::ApplyMode(video::GraphicsLayer& layer, int mode) {
  if (mode < 0 || mode >= static_cast<int>(kModes.size())) return;
  const ModeRow& row = kModes[mode];
  settings::DHGRMono.store(row.mono, std::memory_order_relaxed);
  layer.SetSubFormat(row.subFormat, true);
  SetLight(row.diffuse, row.ambient);
}

// The mode reaches the light only through a matching layer: a slot with none of these layers
// leaves the light alone, but its new value is remembered all the same.
void RenderChecks::CheckRenderModeHGR() {
  for (int s = 0; s < kLayerSlots; ++s) {
    const int v = static_cast<int>(ram_.IntGetHGRRender(s));
    const int last = static_cast<int>(settings::LastRenderModeHGR[s].load(std::memory_order_relaxed));
    if (v == last) continue;
    kfmt::Printf("HGR: Render mode has changed %d -> %d...\n", last, v);
    for (int i = 0; i < kLayersPerSlot; ++i)
      if (auto* l = tables_.GraphicsLayer(s, i); l && IDIn(l->Spec->GetID(), {"HGR1", "HGR2", "XGR1", "XGR2"}))
        ApplyMode(*l, v);
    // Stored after the layers are done; without this the same change would be applied and printed
    // again on the next call.
    settings::LastRenderModeHGR[s].store(static_cast<settings::VideoMode>(v), std::memory_order_relaxed);
  }
}

void RenderChecks::CheckRenderModeDHGR() {
  for (int s = 0; s < kLayerSlots; ++s) {
    const int v = static_cast<int>(ram_.IntGetDHGRRender(s));
    const int last = static_cast<int>(settings::LastRenderModeDHGR[s].load(std::memory_order_relaxed));
    if (v == last) continue;
    kfmt::Printf("DHGR: Render mode has changed %d -> %d...\n", last, v);
    for (int i = 0; i < kLayersPerSlot; ++i)
      if (auto* l = tables_.GraphicsLayer(s, i); l && IDIn(l->Spec->GetID(), {"DHR1", "DHR2"})) ApplyMode(*l, v);
    settings::LastRenderModeDHGR[s].store(static_cast<settings::VideoMode>(v), std::memory_order_relaxed);
  }
}

void RenderChecks::CheckRenderModeLORES() {
  if (!videoMode_) return;
  const std::string mode = videoMode_(tables_.SelectedIndex);
  // The light doubles as the memory of this check. After mode 1 the diffuse red is 0.8, so grey is
  // set once; from then on it is 0.5 and the test fails. Modes 0 and 3 already use the grey values
  // and need no change. Comparing floats exactly works because 0.5 is copied, not calculated.
  if ((mode == "LOGR" || mode == "DLGR") && light_.Diffuse[0] != 0.5f) SetLight(kGrey, kGrey);
}

void RenderChecks::CheckVoxelDepth() {
  for (int s = 0; s < kLayerSlots; ++s) {
    const int v = static_cast<int>(ram_.IntGetVoxelDepth(s));
    const int last = static_cast<int>(settings::LastVoxelDepth[s].load(std::memory_order_relaxed));
    if (v == last) continue;
    kfmt::Printf("Voxel depth has changed %d -> %d...\n", last, v);
    // A depth past the last one is remembered, so it is reported once, and reaches no layer.
    if (v >= 0 && v <= kMaxVoxelDepth) {
      for (int i = 0; i < kLayersPerSlot; ++i)
        if (auto* l = tables_.GraphicsLayer(s, i);
            l && IDIn(l->Spec->GetID(), {"HGR1", "HGR2", "XGR1", "XGR2", "LOGR", "DLGR", "DHR1", "DHR2"}))
          l->SetVoxelDepth(v);
    }
    settings::LastVoxelDepth[s].store(static_cast<settings::VoxelDepth>(v), std::memory_order_relaxed);
  }
}

// Looks at the selected slot only. A tint changed in another slot stays different from its
// remembered value and is applied once that slot is selected.
void RenderChecks::CheckTintMode() {
  const int s = tables_.SelectedIndex;
  const int v = static_cast<int>(ram_.IntGetVideoTint(s));
  if (v == static_cast<int>(settings::LastTintMode[s].load(std::memory_order_relaxed))) return;
  for (int i = 0; i < kLayersPerSlot; ++i)
    if (auto* l = tables_.GraphicsLayer(s, i)) {
      ApplyTint(l->Tint, v);
      // Set even when the value is past the table and the tint itself stayed as it was.
      l->TintChanged = true;
    }
  for (int i = 0; i < kLayersPerSlot; ++i)
    if (auto* l = tables_.TextLayer(s, i)) {
      ApplyTint(l->Tint, v);
      l->TintChanged = true;
    }
  settings::LastTintMode[s].store(static_cast<settings::VideoPaletteTint>(v), std::memory_order_relaxed);
}

}  // namespace kestrodyn::frontend
