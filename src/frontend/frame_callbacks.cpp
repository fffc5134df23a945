// The frame callbacks: each check compares a cell with the last value seen, so an idle frame costs a few
// reads per slot.
#include "frontend/frame_callbacks.h"

#include <GL/gl.h>

#include "api/client.h"
#include "core/memory/cells.h"
#include "core/memory/memory_map.h"
#include "core/settings/settings.h"
#include "fmt/kfmt.h"
#include "frontend/layer_tables.h"
#include "frontend/render_checks.h"
#include "video/graphics_layer.h"

namespace kestrodyn::frontend {

namespace {
constexpr float kLightPosition[4] = {699.84f, 480, 20448, 0};
constexpr float kLEDX = 1351.68f, kLEDY = 925;
}  // namespace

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
    BGColor = {.R = static_cast<uint8_t>(bg), .G = static_cast<uint8_t>(bg >> 8), .B = static_cast<uint8_t>(bg >> 16),
               .A = static_cast<uint8_t>(bg >> 24)};
    lastBG_ = bg;
  }
  const uint64_t ps = ram_.ReadInterpreterMemorySilent(0, memory::cell::PixelSize);
  if (ps != lastPixelSize_) {
    video::HGRPixelSize.store(static_cast<float>(ps) / 10, std::memory_order_relaxed);
    lastPixelSize_ = ps;
  }
  SpeakerMonitor();
}

void FrameCallbacks::SpeakerMonitor() {
  for (int s = 0; s < kLayerSlots; ++s) {
    const uint64_t mode = ram_.ReadInterpreterMemorySilent(s, memory::cell::SpeakerMode);
    if (mode == lastSpeakerMode_[s]) continue;
    lastSpeakerMode_[s] = mode;
    services_.SetSpeakerBlocking(s, mode != 0);
  }
}

bool FrameCallbacks::RunChecks() {
  tables_.SelectedCameraIndex = tables_.GetSelectedCameraIndex(tables_.SelectedIndex);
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

void FrameCallbacks::OnRenderWindow(int fbWidth, int fbHeight) {
  lastFbWidth_ = fbWidth;
  lastFbHeight_ = fbHeight;
  if (settings::BlueScreen.load(std::memory_order_relaxed)) {
    services_.DrawSplash();
    return;
  }
  if (!RunChecks()) return;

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
  glDepthFunc(GL_LEQUAL);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glAlphaFunc(GL_GREATER, 0.3f);
  glDisable(GL_ALPHA_TEST);
  glColor4f(1, 1, 1, 1);
  glViewport(0, 0, fbWidth, fbHeight);

  ram_.LockForVideo(true);
  if (!services_.HasProducer()) {
    ram_.LockForVideo(false);
    return;
  }
  light_.Off();
  light2_.On();
  tables_.RenderTextLayers();
  light2_.Off();
  light_.On();
  tables_.RenderGraphicsLayers();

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

void FrameCallbacks::OnVideoSync(const std::function<void()>& synced) {
  tables_.UpdateTextLayers();
  tables_.UpdateGraphicsLayers();
  if (synced) synced();
}

}  // namespace kestrodyn::frontend
