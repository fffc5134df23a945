// The frame callbacks: each check compares a cell with the last value seen, so an idle frame costs a few
// reads per slot.
#include "frontend/frame_callbacks.h"

#include <GL/gl.h>

#include <bit>
#include <utility>

#include "api/client.h"
#include "bus/bus_clock.h"
#include "core/memory/cells.h"
#include "core/memory/memory_map.h"
#include "core/settings/settings.h"
#include "core/types/layer_record_mapped.h"
#include "fmt/kfmt.h"
#include "mos6502/display_bus.h"
#include "frontend/layer_tables.h"
#include "frontend/render_checks.h"
#include "video/graphics_layer.h"
#include "video/text_layer.h"

namespace kestrodyn::frontend {

namespace {
// Turns the slots' state into a window picture at each render call, and skips the drawing when a
// digest shows that nothing visible changed. OnRenderWindow runs the checks, lets FrameSignature
// refresh and digest the text layers, then keeps the shown picture or has DrawFrame redraw a
// region or the whole. Graphics layers are refreshed in OnVideoSync, which the bus calls once
// ConnectBus has hooked it up. OnCreateWindow comes first, since it sets up the lights, cameras
// and layers. The last signature and the counts of owed and kept frames carry over between frames.
constexpr float kLightPosition[4] = {699.84f, 480, 20448, 0};
constexpr float kLEDX = 1351.68f, kLEDY = 925;

// FNV-1a over 64-bit words.
struct Digest {
  // The value is mixed in before the multiplication, so the result depends on the order of the
  // calls as well as on the values. Floating-point numbers go in by bit pattern: 0.0 and -0.0
  // count as different, which costs at most an extra drawn frame.
  uint64_t h = 14695981039346656037ull;
  void Add(uint64_t v) { h = (h ^ v) * 1099511628211ull; }
  void Add(double v) { Add(std::bit_cast<uint64_t>(v)); }
  void Add(float v) { Add(static_cast<uint64_t>(std::bit_cast<uint32_t>(v))); }
  void Add(const void* p) { Add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p))); }
};
}  // namespace

// Only references are kept, so all six objects must outlive this one.
FrameCallbacks::FrameCallbacks(memory::MemoryMap& ram, LayerTables& tables, RenderChecks& checks,
                               vantor::LightSource& light, vantor::LightSource& light2, FrameServices& services)
    : ram_(ram), tables_(tables), checks_(checks), light_(light), light2_(light2), services_(services) {}

void FrameCallbacks::OnCreateWindow(int fbWidth, int fbHeight) {
  tables_.CalcPlayfield(fbWidth, fbHeight);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  glClearColor(0, 0, 0, 0);
  glClearDepth(1);
  glDepthFunc(GL_LESS);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Both lights are the caller's objects, overwritten here through the references.
  light_ = vantor::LightSource{.Id = GL_LIGHT0, .Ambient = {0, 0, 0, 1}, .Diffuse = {0.8f, 0.8f, 0.8f, 1},
                               .Position = {kLightPosition[0], kLightPosition[1], kLightPosition[2], kLightPosition[3]}};
  light2_ = vantor::LightSource{.Id = GL_LIGHT1, .Ambient = {0, 0, 0, 1}, .Diffuse = {1, 1, 1, 1},
                                .Position = {kLightPosition[0], kLightPosition[1], kLightPosition[2], kLightPosition[3]}};
  light_.On();
  light2_.On();
  kfmt::Println("before init cameras");
  tables_.InitCameras(fbWidth, fbHeight);
  kfmt::Println("after init cameras");
  kfmt::Println("before init layers");
  tables_.InitLayerPointers();
  kfmt::Println("after init layers");
  lastFbWidth_ = fbWidth;
  lastFbHeight_ = fbHeight;
}

void FrameCallbacks::BGMonitor() {
  const uint64_t bg = ram_.ReadInterpreterMemorySilent(0, memory::cell::BGColor);
  if (bg != lastBG_) {
    // Red sits in the lowest byte: 0xFF0000FF gives R 255, G 0, B 0, A 255.
    BGColor = {.R = static_cast<uint8_t>(bg), .G = static_cast<uint8_t>(bg >> 8), .B = static_cast<uint8_t>(bg >> 16),
               .A = static_cast<uint8_t>(bg >> 24)};
    lastBG_ = bg;
  }
  const uint64_t ps = ram_.ReadInterpreterMemorySilent(0, memory::cell::PixelSize);
  if (ps != lastPixelSize_) {
    // The cell counts tenths, so 15 becomes a pixel size of 1.5.
    video::HGRPixelSize.store(static_cast<float>(ps) / 10, std::memory_order_relaxed);
    lastPixelSize_ = ps;
  }
  SpeakerMonitor();
}

void FrameCallbacks::SpeakerMonitor() {
  for (int s = 0; s < kLayerSlots; ++s) {
    const uint64_t mode = ram_.ReadInterpreterMemorySilent(s, memory::cell::SpeakerMode);
    // The remembered modes start at 0, so a slot whose cell has stayed 0 causes no call.
    if (mode == lastSpeakerMode_[s]) continue;
    lastSpeakerMode_[s] = mode;
    services_.SetSpeakerBlocking(s, mode != 0);
  }
}

bool FrameCallbacks::RunChecks() {
  tables_.SelectedCameraIndex = tables_.GetSelectedCameraIndex(tables_.SelectedIndex);
  // A reboot ends the checks early: the cameras are made anew at the size OnRenderWindow has just
  // stored, and the other checks wait for the next frame.
  if (services_.TakeRebootNeeded()) {
    tables_.InitCameras(lastFbWidth_, lastFbHeight_);
    return false;
  }
  BGMonitor();
  services_.CheckMetaMode();
  services_.ProcessControllers();
  tables_.CheckHUDCamera();
  tables_.CheckGFXCamera();
  checks_.RunAll();
  tables_.CheckLayersForDirtyAllocs([this] { checks_.CheckTintMode(); });
  return true;
}

bool FrameCallbacks::FrameSignature(int fbWidth, int fbHeight, uint64_t& sig, uint64_t& scene) {
  Digest d, pictures;
  // Width and height share one word: 640 by 480 gives 0x280000001E0. The uint32_t cast keeps a
  // negative lower half from spreading its sign into the upper one, which matters for the camera
  // index packed the same way below.
  d.Add(uint64_t(fbWidth) << 32 | uint32_t(fbHeight));
  d.Add(uint64_t(BGColor.R) | uint64_t(BGColor.G) << 8 | uint64_t(BGColor.B) << 16 | uint64_t(BGColor.A) << 24);
  d.Add(services_.LEDStates());
  for (double v : {tables_.playfield.X0, tables_.playfield.Y0, tables_.playfield.X1, tables_.playfield.Y1,
                   tables_.tspace.L, tables_.tspace.R, tables_.tspace.T, tables_.tspace.B, tables_.waspect, tables_.fov})
    d.Add(v);
  d.Add(uint64_t(tables_.SelectedCamera) << 32 | uint32_t(tables_.SelectedCameraIndex));
  if (vantor::PerspCamera* cam = tables_.GraphicsCamera(tables_.SelectedCamera, tables_.SelectedCameraIndex)) {
    // Each early false leaves sig and scene unset. The caller then marks the signature as absent,
    // so neither this frame nor the next can be kept.
    if (cam->Moving()) return false;
    d.Add(cam->ViewSignature());
  }
  // The shown text layers and their words, as the draw fetches them; the graphics layers' are the last sync's.
  tables_.UpdateTextLayers();
  for (int s = 0; s < kLayerSlots; ++s) {
    if (!tables_.ActiveState(s)) continue;
    // With the slot number in the digest, the same content moving to another slot still counts as
    // a change.
    d.Add(uint64_t(s) + 1);
    const types::LayerPosMod pos = tables_.MasterLayerPos(s);
    d.Add(pos.XPercent);
    d.Add(pos.YPercent);
    if (vantor::PerspCamera* gcam = tables_.GraphicsCamera(s, tables_.SelectedCameraIndex)) {
      if (gcam->Moving()) return false;
      d.Add(gcam->ViewSignature());
    }
    for (int i = 0; i < kLayersPerSlot; ++i) {
      const video::GraphicsLayer* g = tables_.GraphicsLayer(s, i);
      if (!g || !tables_.VisibleGraphics(s, i)) continue;
      uint64_t gs = 0;
      if (!g->PictureSignature(gs)) return false;
      d.Add(gs);
    }
    vantor::PerspCamera* cam = tables_.TextCamera(s);
    if (!cam) continue;
    if (cam->Moving()) return false;
    d.Add(cam->ViewSignature());
    for (int i = 0; i < kLayersPerSlot; ++i) {
      video::TextLayer* l = tables_.TextLayer(s, i);
      if (!l || !tables_.VisibleText(s, i)) continue;
      const auto spec = tables_.HUDSpec(s, i);
      // The layer was last laid out for other bounds, so its digest would not describe what the
      // draw is about to show.
      if (!spec || !spec->GetBoundsRect().Equals(l->LastBounds)) return false;
      // What the draw pass would do to the layer's picture: cells, cursor blink, flashing, inline images and
      // selection all reach the texture, which is uploaded only when a cell's look changed.
      l->Changed = true;
      l->Update();
      d.Add(uint64_t(i) + 1);
      d.Add(static_cast<const void*>(l));
      d.Add(static_cast<const void*>(l->d.Texture.get()));
      // Upload counts go to a digest of their own. When a cell changes its look, sig changes but
      // scene does not, and that difference is what lets OnRenderWindow redraw a region only.
      pictures.Add(static_cast<uint64_t>(l->Uploads));
      d.Add(l->BitmapPosX);
      d.Add(l->BitmapPosY);
      d.Add(l->BitmapPosZ);
      d.Add(l->glWidth);
      d.Add(l->glHeight);
      d.Add(l->Controller->GetAspect());
    }
  }
  scene = d.h;
  d.Add(pictures.h);
  sig = d.h;
  return true;
}

void FrameCallbacks::RedrawWhole() {
  // Nothing is drawn here; the following OnRenderWindow calls work off the count and the flag.
  wholeFramesOwed_ = kWholeFramesAfterChange;
  redrawText_ = true;
}

bool FrameCallbacks::OnRenderWindow(int fbWidth, int fbHeight) {
  lastFbWidth_ = fbWidth;
  lastFbHeight_ = fbHeight;
  // The drawn size starts at 0 by 0, so the first frame of a real size already asks for whole
  // frames.
  if (fbWidth != drawnFbWidth_ || fbHeight != drawnFbHeight_) {
    drawnFbWidth_ = fbWidth;
    drawnFbHeight_ = fbHeight;
    RedrawWhole();
  }
  if (settings::BlueScreen.load(std::memory_order_relaxed)) {
    // Dropping the signature makes the first frame after the splash a whole one, since there is
    // nothing to compare it with.
    haveSignature_ = false;
    if (wholeFramesOwed_ > 0) --wholeFramesOwed_;
    services_.DrawSplash();
    // The splash leaves the frames idle: the first text picture is made ahead, a part a frame, after the
    // first, which is slow.
    if (splashFrames_++ > 0) tables_.Spare().MakePart();
    return true;
  }
  if (!RunChecks()) {
    haveSignature_ = false;
    return true;
  }

  if (std::exchange(redrawText_, false)) tables_.RedrawTextLayers();
  // A frame that would draw what is shown already is not drawn: the software renderer's cost is the drawing.
  ram_.LockForVideo(true);
  const bool producer = services_.HasProducer();
  uint64_t sig = 0, scene = 0;
  // Without a producer the frame is never comparable, so it is always drawn.
  const bool comparable = producer && FrameSignature(fbWidth, fbHeight, sig, scene);
  // DrawFrame takes the lock for itself, so it is given back first.
  ram_.LockForVideo(false);
  // This comes before the owed count is read, so a refresh already makes the current frame whole.
  // The text redraw it asks for happens in the next frame, which is still owed whole.
  if (services_.TakeRefreshNeeded()) RedrawWhole();
  const bool whole = wholeFramesOwed_ > 0;
  // After 29 kept frames likeLast turns false, so the thirtieth is drawn, and drawn whole, even if
  // nothing changed.
  const bool likeLast = comparable && haveSignature_ && !whole && keptInRow_ < kMaxKeptFrames;
  if (likeLast && sig == lastSignature_) {
    ++keptInRow_;
    ++FramesKept;
    return false;
  }
  // Only text pictures changed: the frame draws what covers them, and the window shows that alone.
  const std::optional<FrameBox> damage = tables_.TakeTextDamage(fbWidth, fbHeight);
  std::optional<FrameBox> region;
  // An equal scene means that everything but the text pictures matches the last drawn frame, so
  // the pixels outside the damage can stay.
  if (likeLast && scene == lastScene_ && damage && services_.CanShowRegion()) region = damage;
  keptInRow_ = 0;
  ++FramesDrawn;
  lastSignature_ = sig;
  lastScene_ = scene;
  haveSignature_ = comparable;
  if (whole) --wholeFramesOwed_;
  if (region) {
    ++RegionsDrawn;
    // The scissor also limits glClear, so DrawFrame's clear leaves the rest of the window's
    // picture alone.
    glEnable(GL_SCISSOR_TEST);
    glScissor(region->X0, region->Y0, region->W(), region->H());
  }
  DrawFrame(fbWidth, fbHeight);
  if (region) {
    glDisable(GL_SCISSOR_TEST);
    services_.ShowRegion(region->X0, region->Y0, region->W(), region->H());
  }
  return true;
}

void FrameCallbacks::DrawFrame(int fbWidth, int fbHeight) {
  if (vantor::PerspCamera* cam = tables_.GraphicsCamera(tables_.SelectedCamera, tables_.SelectedCameraIndex)) {
    const glm::dvec3 p = cam->GetPosition();
    light_.Position[0] = 0;
    light_.Position[1] = static_cast<float>(p.x);
    light_.Position[2] = static_cast<float>(p.y);
    light_.Position[3] = static_cast<float>(p.z / 16);
    light_.Update();
  }
  light_.Off();
  light2_.Off();

  glClearColor(BGColor.R / 255.0f, BGColor.G / 255.0f, BGColor.B / 255.0f, BGColor.A / 255.0f);
  glClearDepth(1);
  glShadeModel(GL_SMOOTH);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_DEPTH_TEST);
  // With GL_LEQUAL a later fragment at the same depth still replaces the earlier one.
  glDepthFunc(GL_LEQUAL);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Only the threshold is set here; the test itself is switched on just for the drive lights at
  // the end.
  glAlphaFunc(GL_GREATER, 0.3f);
  glDisable(GL_ALPHA_TEST);
  glColor4f(1, 1, 1, 1);
  glViewport(0, 0, fbWidth, fbHeight);

  ram_.LockForVideo(true);
  // The clear has already happened, so without a producer the frame is plain background.
  if (!services_.HasProducer()) {
    ram_.LockForVideo(false);
    return;
  }
  // Each kind of layer is drawn under its own light alone: light2_ for text, light_ for graphics.
  light_.Off();
  light2_.On();
  tables_.RenderTextLayers();
  light2_.Off();
  light_.On();
  tables_.RenderGraphicsLayers();

  // The drive lights come last, through slot 0's text camera, and are left out when it has none.
  // The alpha test drops their fragments of alpha 0.3 or less.
  if (vantor::PerspCamera* cam = tables_.TextCamera(0)) {
    glEnable(GL_ALPHA_TEST);
    glPushMatrix();
    cam->ApplyWindow(&tables_.playfield, tables_.MasterLayerPos(0), tables_.tspace, tables_.waspect, tables_.fov, 1);
    services_.DrawLEDs(kLEDX, kLEDY);
    glPopMatrix();
    glDisable(GL_ALPHA_TEST);
  }
  ram_.LockForVideo(false);
}

void FrameCallbacks::OnDestroyWindow(const std::shared_ptr<api::Client>& client) {
  if (client && client->HasTransport()) client->Done();
}

void FrameCallbacks::ConnectBus(bus::BusClock& bus, std::function<void()> synced) {
  // The callback holds a bare this, so DisconnectBus must run before this object goes away.
  bus.SetSyncCallback([this, synced = std::move(synced)] { OnVideoSync(synced); });
  mos6502::SetDisplayBus(&bus);
}

void FrameCallbacks::DisconnectBus(bus::BusClock& bus) {
  // The display bus is cleared only if it is still this one, so another bus set since then stays
  // connected.
  if (mos6502::GetDisplayBus() == &bus) mos6502::SetDisplayBus(nullptr);
  bus.SetSyncCallback(nullptr);
}

void FrameCallbacks::OnVideoSync(const std::function<void()>& synced) {
  tables_.UpdateTextLayers();
  tables_.UpdateGraphicsLayers();
  // Called after both updates, so the layers are current by the time the synchronisation is
  // counted; an empty function is allowed.
  if (synced) synced();
}

}  // namespace kestrodyn::frontend
