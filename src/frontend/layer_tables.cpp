// Layer tables and slot cameras: descriptors to renderers, visibility at each synchronisation, drawing
// through each slot's cameras, and the playfield.
#include "frontend/layer_tables.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/gtc/matrix_transform.hpp>

#include "core/memory/cells.h"
#include "core/memory/memory_map.h"
#include "core/settings/settings.h"
#include "core/types/layer_record_mapped.h"
#include "fmt/kfmt.h"
#include "vantor/camera_mailbox.h"
#include "video/graphics_layer.h"
#include "video/text_layer.h"

namespace kestrodyn::frontend {

namespace {

// Turns the layer descriptors in slot memory into renderers and draws them through each slot's
// cameras. InitLayerPointers and InitCameras come first; after that CheckLayersForDirtyAllocs
// notes which slots are active and rebuilds the renderers whose descriptors are dirty. The update
// methods fetch layer data and record which layers are visible, and the render methods draw those.
// CalcPlayfield supplies the playfield, window aspect, field of view and text-space bounds that
// drawing and damage tracking share, so it must run again when the framebuffer size changes.
constexpr int kHUDSpecBase = 0xB9F6B;
constexpr int kGFXSpecBase = 0xBAF6B;
// The two bases lie 0x1000 apart, room for 16 descriptors of 256. With more layers per slot the
// HUD descriptors would run into the graphics ones.
constexpr int kSpecStride = 256;
constexpr int kCameraRecordWords = 40;
constexpr int kTextColumns = 80, kTextRows = 48;
constexpr double kWide = 1.777777778;
constexpr int kBoundsWord = 4089;
constexpr uint64_t kBoundsChangedBit = 0x100;
constexpr int kMaxFormat = static_cast<int>(types::LayerFormat::VrimhalDoubleHiresBuffer);

const glm::dvec3 kCameraCentre{699.84, 480, 0};

// Searching backwards from position 0 can match only at the start, so the rest of the string is
// not scanned.
bool StartsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

}  // namespace

// Cases are the numeric values of the layer format, so renumbering that enumeration would change
// which colours are see-through. Index 0 is transparent for every format.
std::vector<int> TransparentIndicesFor(int format) {
  switch (format) {
    case 5:
      return {0, 4};
    case 4:
      return {0, 16, 20};
    default:
      return {0};
  }
}

// An empty result means the descriptor is accepted. A format numbered above kMaxFormat is refused,
// so adding one at the end of the enumeration means moving that constant.
std::string CheckTextSpec(const types::LayerSpecMapped& spec) {
  const int f = static_cast<int>(spec.GetFormat());
  if (f > kMaxFormat) return kfmt::Sprintf("text layer %v: unknown format %d", spec.GetID(), f);
  return "";
}

std::string CheckGraphicsSpec(const types::LayerSpecMapped& spec) {
  const int f = static_cast<int>(spec.GetFormat());
  if (f > kMaxFormat) return kfmt::Sprintf("graphics layer %v: unknown format %d", spec.GetID(), f);
  // Only height is tested, because ReconfigureGFX has already treated a width of 0 as no layer.
  if (spec.GetHeight() == 0) return kfmt::Sprintf("graphics layer %v: no height", spec.GetID());
  return "";
}

// The producer may be null; the methods here then use default positions, no forced update and an
// empty dialect.
LayerTables::LayerTables(memory::MemoryMap& ram, LayerProducerView* producer)
    : ram_(ram), producer_(producer), spare_(std::make_unique<video::SparePicture>()) {}

LayerTables::~LayerTables() = default;

int LayerTables::Slot(int slot) { return settings::CheckSlot(slot); }

// Indexes the arrays directly, so the slot must already be checked. Afterwards the slot draws
// nothing until CheckLayersForDirtyAllocs finds a dirty descriptor and builds its renderer again.
void LayerTables::MakeSpecs(int slot) {
  for (int i = 0; i < kLayersPerSlot; ++i) {
    hudSpecs_[slot][i] = std::make_shared<types::LayerSpecMapped>(&ram_, slot, kHUDSpecBase + kSpecStride * i);
    gfxSpecs_[slot][i] = std::make_shared<types::LayerSpecMapped>(&ram_, slot, kGFXSpecBase + kSpecStride * i);
    hudLayers_[slot][i].reset();
    gfxLayers_[slot][i].reset();
  }
}

void LayerTables::InitLayerPointers() {
  for (int s = 0; s < kLayerSlots; ++s) MakeSpecs(s);
}

void LayerTables::ResetLayers(int slot) { MakeSpecs(Slot(slot)); }

void LayerTables::UpdateTextLayers() {
  // Starts all false, so a layer skipped for any reason below counts as hidden. Visibility from
  // the previous call does not linger.
  Flags vis{};
  for (int s = 0; s < kLayerSlots; ++s) {
    if (!ramActiveState_[s]) continue;
    for (int i = 0; i < kLayersPerSlot; ++i) {
      if (!hudLayers_[s][i] || !hudSpecs_[s][i] || !hudSpecs_[s][i]->GetActive()) continue;
      vis[s][i] = true;
      hudLayers_[s][i]->Fetch();
    }
  }
  visiblestatetext_ = vis;
}

void LayerTables::UpdateGraphicsLayers() {
  Flags vis{};
  for (int s = 0; s < kLayerSlots; ++s) {
    if (!ramActiveState_[s]) continue;
    for (int i = 0; i < kLayersPerSlot; ++i) {
      if (!gfxLayers_[s][i] || !gfxSpecs_[s][i] || !gfxSpecs_[s][i]->GetActive()) continue;
      vis[s][i] = true;
      gfxLayers_[s][i]->Fetch();
    }
  }
  visiblestate_ = vis;
}

// Draws by the visibility the last UpdateGraphicsLayers recorded; unlike the text path it does not
// refresh it.
void LayerTables::RenderGraphicsLayers() {
  for (int s = 0; s < kLayerSlots; ++s) {
    if (!ramActiveState_[s]) continue;
    vantor::PerspCamera* cam = GraphicsCamera(s, SelectedCameraIndex);
    // Leaving before glPushMatrix keeps pushes and pops balanced.
    if (!cam) continue;
    glPushMatrix();
    const types::LayerPosMod pos = producer_ ? producer_->MasterLayerPos(s) : types::LayerPosMod{};
    cam->ApplyWindow(&playfield, pos, tspace, waspect, fov, 16);
    for (int i = 0; i < kLayersPerSlot; ++i) {
      if (!gfxLayers_[s][i] || !visiblestate_[s][i]) continue;
      gfxLayers_[s][i]->Update();
      gfxLayers_[s][i]->Render();
    }
    glPopMatrix();
  }
}

void LayerTables::RenderTextLayers() {
  UpdateTextLayers();
  glEnable(GL_ALPHA_TEST);
  for (int s = 0; s < kLayerSlots; ++s) {
    if (!ramActiveState_[s] || !cams_[s].text) continue;
    glPushMatrix();
    const types::LayerPosMod pos = producer_ ? producer_->MasterLayerPos(s) : types::LayerPosMod{};
    cams_[s].text->ApplyWindow(&playfield, pos, tspace, waspect, fov, 1);
    // Read once before the loop and cleared only after it, so each of the slot's visible layers
    // gets the same answer.
    const bool force = producer_ && producer_->ForceUpdate(s);
    for (int i = 0; i < kLayersPerSlot; ++i) {
      video::TextLayer* l = hudLayers_[s][i].get();
      if (!l || !visiblestatetext_[s][i]) continue;
      const auto& spec = hudSpecs_[s][i];
      // The text camera starts at z 852 looking towards z 0, so z 1 brings this layer slightly
      // nearer to the viewer.
      if (spec->GetID() == "OOSD") l->BitmapPosZ = 1;
      const types::LayerRect b = spec->GetBoundsRect();
      if (!b.Equals(l->LastBounds)) {
        kfmt::Println("TEXT bounds changed");
        l->NeedRefresh = true;
        // The size test guards short buffers, as the word exists only from 4090 words up. The bit
        // is ORed in to keep the word's other bits.
        if (l->Buffer.Size > kBoundsWord) l->Buffer.Write(kBoundsWord, l->Buffer.Read(kBoundsWord) | kBoundsChangedBit);
      }
      l->PosChanged = force;
      l->Changed = true;
      l->Update();
      l->Render();
    }
    if (producer_) producer_->ClearForceUpdate(s);
    glPopMatrix();
  }
  glDisable(GL_ALPHA_TEST);
}

// Only marks the layers; the redraw happens when RenderTextLayers next updates them.
void LayerTables::RedrawTextLayers() {
  for (int s = 0; s < kLayerSlots; ++s) {
    if (!ramActiveState_[s]) continue;
    for (auto& l : hudLayers_[s])
      if (l) l->NeedRefresh = true;
  }
}

// Gives one box in framebuffer pixels, counted from the bottom left, around all changed text on
// screen, or nothing if none changed. It reads the visibility left by the last UpdateTextLayers.
std::optional<FrameBox> LayerTables::TakeTextDamage(int fbWidth, int fbHeight) {
  std::optional<FrameBox> out;
  const glm::dvec4 viewport(0, 0, fbWidth, fbHeight);
  for (int s = 0; s < kLayerSlots; ++s) {
    const bool shown = ramActiveState_[s] && cams_[s].text;
    vantor::PerspCamera::Matrices m;
    // The view must use the same values as ApplyWindow in RenderTextLayers, or the box would not
    // cover what was drawn.
    if (shown) m = cams_[s].text->View(tspace, waspect, fov, MasterLayerPos(s), 1);
    for (int i = 0; i < kLayersPerSlot; ++i) {
      video::TextLayer* l = hudLayers_[s][i].get();
      if (!l) continue;
      // Asked before the visibility test, so hidden layers are asked for their damage as well.
      const accelimage::Rect d = l->TakeDamage();
      const accelimage::Rect full = l->Bitmap.Bounds();
      if (!shown || !visiblestatetext_[s][i] || d.Empty() || full.Empty()) continue;
      // The picture's plane: its top row up, centred on the layer's position.
      for (const int px : {d.X0, d.X1})
        for (const int py : {d.Y0, d.Y1}) {
          // Converts picture pixels to fractions of the picture. In a picture 560 wide, pixel 140
          // gives u 0.25, which lies a quarter of glWidth left of the layer's centre.
          const double u = double(px - full.X0) / full.Dx(), v = double(py - full.Y0) / full.Dy();
          const glm::dvec3 world(l->BitmapPosX + (u - 0.5) * l->glWidth, l->BitmapPosY + (0.5 - v) * l->glHeight,
                                 l->BitmapPosZ);
          const glm::dvec3 w = glm::project(world, m.Modelview, m.Projection, viewport);
          // A corner in the plane of the eye projects to no finite point. No box can be worked out
          // from it, so the whole frame is reported.
          if (!std::isfinite(w.x) || !std::isfinite(w.y)) return FrameBox{0, 0, fbWidth, fbHeight};
          // Rounding outwards keeps partly covered pixels inside the box.
          const FrameBox p{static_cast<int>(std::floor(w.x)), static_cast<int>(std::floor(w.y)),
                           static_cast<int>(std::ceil(w.x)), static_cast<int>(std::ceil(w.y))};
          out = out ? FrameBox{std::min(out->X0, p.X0), std::min(out->Y0, p.Y0), std::max(out->X1, p.X1),
                               std::max(out->Y1, p.Y1)}
                    : p;
        }
    }
  }
  if (!out) return out;
  // A pixel more on each side for the rounding of the draw.
  constexpr int kMargin = 2;
  // In a frame 100 wide, a span of 1 to 10 becomes 0 to 12. A span wholly outside, such as 120 to
  // 130, becomes 100 to 100, so callers can receive a box of no width.
  out = FrameBox{std::clamp(out->X0 - kMargin, 0, fbWidth), std::clamp(out->Y0 - kMargin, 0, fbHeight),
                 std::clamp(out->X1 + kMargin, 0, fbWidth), std::clamp(out->Y1 + kMargin, 0, fbHeight)};
  return out;
}

// Records a last tint that differs from the one in memory, so a check comparing the two sees a
// change. Tint 2 is recorded as 3, and 3 wraps to 0.
void LayerTables::ForceTint(int slot) {
  int t = static_cast<int>(ram_.IntGetVideoTint(slot)) + 1;
  if (t >= 4) t = 0;
  settings::LastTintMode[slot].store(static_cast<settings::VideoPaletteTint>(t), std::memory_order_relaxed);
}

// Sets ramActiveState_, which the update and render methods rely on, so it must run before them
// for a newly started slot to show.
void LayerTables::CheckLayersForDirtyAllocs(const std::function<void()>& tintCheck) {
  for (int s = 0; s < kLayerSlots; ++s) {
    if (ram_.IntGetActiveState(s) == 0) {
      // Dirty flags of an inactive slot stay set, so its layers are rebuilt once it becomes
      // active.
      ramActiveState_[s] = false;
      continue;
    }
    ramActiveState_[s] = true;
    for (int i = 0; i < kLayersPerSlot; ++i) {
      const auto& spec = hudSpecs_[s][i];
      if (!spec || !spec->GetDirty()) continue;
      ReconfigureHUD(s, i, spec);
      ForceTint(s);
      if (tintCheck) tintCheck();
      // Cleared even when the rebuild refused the descriptor, so a bad one is reported once and
      // not tried again until it is marked dirty anew.
      spec->SetDirty(false);
    }
    for (int i = 0; i < kLayersPerSlot; ++i) {
      const auto& spec = gfxSpecs_[s][i];
      if (!spec || !spec->GetDirty()) continue;
      ReconfigureGFX(s, i, spec);
      ForceTint(s);
      if (tintCheck) tintCheck();
      spec->SetDirty(false);
    }
  }
}

void LayerTables::ReconfigureHUD(int slot, int i, const std::shared_ptr<types::LayerSpecMapped>& spec) {
  auto& entry = hudLayers_[Slot(slot)][i];
  // The old renderer goes first, so each early return below leaves the entry empty and the layer
  // undrawn. A width of 0 is the ordinary way to have no layer.
  entry.reset();
  if (!spec || spec->GetWidth() == 0) return;
  if (std::string why = CheckTextSpec(*spec); !why.empty()) {
    kfmt::Println(why);
    return;
  }
  // Text layers get a fixed 80 by 48 grid whatever size the descriptor states; graphics layers
  // take theirs from the descriptor.
  auto l = video::NewTextLayer(kTextColumns, kTextRows, kLayerGLWidth, kLayerGLHeight,
                               ram_.GetHintedMemorySlice(slot, spec->GetID()), spec);
  if (!l) {
    kfmt::Println("text layer", spec->GetID() + ":", l.Err().Text());
    return;
  }
  entry = std::move(*l);
  entry->Format = spec->GetFormat();
  entry->PosChanged = true;
  // One spare picture is shared by all text layers through a plain pointer, so no layer may be
  // used after these tables are gone.
  entry->Spare = spare_.get();
}

void LayerTables::ReconfigureGFX(int slot, int i, const std::shared_ptr<types::LayerSpecMapped>& spec) {
  auto& entry = gfxLayers_[Slot(slot)][i];
  entry.reset();
  if (!spec || spec->GetWidth() == 0) return;
  if (std::string why = CheckGraphicsSpec(*spec); !why.empty()) {
    kfmt::Println(why);
    return;
  }
  const std::string id = spec->GetID();
  auto l = video::NewGraphicsLayer(spec->GetWidth(), spec->GetHeight(), kLayerGLWidth, kLayerGLHeight,
                                   spec->GetFormat(), ram_.GetHintedMemorySlice(slot, id), spec);
  if (!l) {
    kfmt::Println("graphics layer", id + ":", l.Err().Text());
    return;
  }
  entry = std::move(*l);
  // Reached only once the new renderer is in place, so a refused descriptor leaves the slot's
  // remembered render mode as it was.
  if (StartsWith(id, "HGR"))
    settings::LastRenderModeHGR[slot].store(settings::VideoMode::ColorDotMode, std::memory_order_relaxed);
  else if (StartsWith(id, "DHR"))
    settings::LastRenderModeDHGR[slot].store(settings::VideoMode::ColorDotMode, std::memory_order_relaxed);
  entry->TransparentIndex = TransparentIndicesFor(static_cast<int>(spec->GetFormat()));
}

void LayerTables::InitCameras(int fbWidth, int fbHeight) {
  for (int s = 0; s < kLayerSlots; ++s) {
    auto& c = cams_[s];
    // Each camera works over its own record in slot memory.
    c.text = std::make_unique<vantor::PerspCamera>(ram_, s, memory::cell::TextCameraRecord, 60, 1.458, 800, 5000,
                                                   kCameraCentre);
    c.text->SetPos(699.84, 480, 852);
    c.text->SetLookAt(kCameraCentre);
    for (int k = 0; k < kGraphicsCameras; ++k) {
      c.gfx[k] = std::make_unique<vantor::PerspCamera>(
          ram_, s, memory::cell::GFXCameraRecords + kCameraRecordWords * k, 60, 1.458, 12750, 14750, kCameraCentre);
      // The distance 13632 is 16 times the text camera's 852 and goes with the zoom of 16 below.
      // It lies between 12750 and 14750, so the layers' plane at z 0 is within the depth range;
      // changing one of these numbers means checking the others.
      c.gfx[k]->SetPos(699.84, 480, 13632);
      c.gfx[k]->SetLookAt(kCameraCentre);
      c.gfx[k]->SetPivotLock(true);
      c.gfx[k]->SetZoom(16);
    }
  }
  // Must come after the loop, because the text-space bounds are worked out through slot 0's text
  // camera.
  CalcPlayfield(fbWidth, fbHeight);
}

void LayerTables::SetSlotAspect(int slot, double aspect) {
  auto& c = cams_[Slot(slot)];
  if (c.text) c.text->SetAspect(aspect);
  for (auto& g : c.gfx)
    if (g) g->SetAspect(aspect);
}

void LayerTables::CheckHUDCamera() {
  for (int s = 0; s < kLayerSlots; ++s)
    if (cams_[s].text) vantor::RunCameraCommands(ram_, s, *cams_[s].text);
}

void LayerTables::CheckGFXCamera() {
  // Only the camera chosen by SelectedCameraIndex takes commands. If that index names no camera,
  // the slot's mailbox is left unread.
  for (int s = 0; s < kLayerSlots; ++s)
    if (vantor::PerspCamera* cam = GraphicsCamera(s, SelectedCameraIndex)) vantor::ConsumeCameraMailbox(ram_, s, *cam);
}

// Takes and returns degrees. Half the horizontal angle gives the distance to the picture plane,
// from which the vertical angle follows: 90 degrees at 1600 by 900 gives 2 * atan(0.5625), about
// 58.7.
double LayerTables::VFOVFromHFOV(double h, double width, double height) {
  return 2 * std::atan(std::tan(h / 2 * std::numbers::pi / 180) / width * height) * 180 / std::numbers::pi;
}

void LayerTables::CalcPlayfield(int fbWidth, int fbHeight) {
  if (fbWidth <= 0 || fbHeight <= 0) return;  // a minimised window keeps the last playfield
  const double nw = fbWidth, nh = fbHeight;
  waspect = nw / nh;
  double width, height;
  // A narrow window gets bars above and below: 1000 by 800 gives a height of 562 and a playfield
  // from y 119 to 681. A wide one gets bars at the sides: 2000 by 900 gives a width of 1600, from
  // x 200 to 1800.
  if (waspect < kWide) {
    width = nw;
    height = std::trunc(nw * 0.5624999999296875);
  } else {
    width = std::trunc(nh * kWide);
    height = nh;
  }
  playfield.X0 = (nw - width) / 2;
  playfield.Y0 = (nh - height) / 2;
  playfield.X1 = playfield.X0 + width;
  playfield.Y1 = playfield.Y0 + height;
  // In a wide window the playfield's width is used, so widening it further leaves the vertical
  // angle about the same. In a narrow one the whole window counts: 1000 by 800 gives about 77.3
  // degrees.
  fov = waspect > kWide ? VFOVFromHFOV(90, width, nh) : VFOVFromHFOV(90, nw, nh);
  // Before InitCameras there is no camera to project with, so tspace keeps its value; the same
  // holds below if either corner has no world position.
  if (!cams_[0].text) return;
  auto tl = cams_[0].text->ScreenPosToWorldPos({playfield.X0, playfield.Y0, 0.09}, waspect, fov, 0, 0, fbWidth,
                                               fbHeight);
  auto br = cams_[0].text->ScreenPosToWorldPos({playfield.X1, playfield.Y1, 0.09}, waspect, fov, 0, 0, fbWidth,
                                               fbHeight);
  if (!tl || !br) return;
  tspace = {.L = tl->x, .R = br->x, .T = tl->y, .B = br->y};
}

// Camera 1 is chosen only for the logo dialect with the slot's PBState off; everything else gets
// camera 0.
int LayerTables::GetSelectedCameraIndex(int slot) {
  slot = Slot(slot);
  const std::string dialect = producer_ ? producer_->DeepestDialect(slot) : "";
  if (dialect.empty()) return 0;
  if (settings::PBState[slot].load(std::memory_order_relaxed)) return 0;
  if (dialect != "logo") return 0;
  // Sets the depth range only while another camera is selected. This method does not store the new
  // index, so the caller must, or the range is set again on each call.
  if (SelectedCameraIndex != 1 && cams_[slot].gfx[1]) {
    cams_[slot].gfx[1]->SetNear(800);
    cams_[slot].gfx[1]->SetFar(30000);
    kfmt::Printf("Using camera 1\n");
  }
  return 1;
}

vantor::PerspCamera* LayerTables::TextCamera(int slot) { return cams_[Slot(slot)].text.get(); }

vantor::PerspCamera* LayerTables::GraphicsCamera(int slot, int index) {
  if (index < 0 || index >= kGraphicsCameras) return nullptr;
  return cams_[Slot(slot)].gfx[index].get();
}

video::TextLayer* LayerTables::TextLayer(int slot, int i) {
  return i < 0 || i >= kLayersPerSlot ? nullptr : hudLayers_[Slot(slot)][i].get();
}

video::GraphicsLayer* LayerTables::GraphicsLayer(int slot, int i) {
  return i < 0 || i >= kLayersPerSlot ? nullptr : gfxLayers_[Slot(slot)][i].get();
}

video::TextLayer* LayerTables::FirstTextLayer(int slot) {
  // Takes the lowest entry that has a renderer, whether or not it is visible.
  for (auto& l : hudLayers_[Slot(slot)])
    if (l) return l.get();
  return nullptr;
}

std::vector<std::shared_ptr<types::LayerSpecMapped>> LayerTables::GFXSpecs(int slot) {
  const auto& a = gfxSpecs_[Slot(slot)];
  // Copies the shared pointers, so a caller's list stays valid after ResetLayers but then holds
  // the old descriptors.
  return {a.begin(), a.end()};
}

std::shared_ptr<types::LayerSpecMapped> LayerTables::HUDSpec(int slot, int i) {
  return i < 0 || i >= kLayersPerSlot ? nullptr : hudSpecs_[Slot(slot)][i];
}

}  // namespace kestrodyn::frontend
