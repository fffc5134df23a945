// Stand-ins for the frame's neighbours in the window tests: no producer behind the layers, frame services that
// have a producer and do nothing else, and the frame callbacks over real tables with both.
#pragma once

#include <memory>
#include <string>

#include "core/memory/memory_map.h"
#include "core/settings/settings.h"
#include "frontend/frame_callbacks.h"
#include "frontend/layer_tables.h"
#include "frontend/render_checks.h"
#include "layer_descriptions.h"
#include "support/step_clock.h"
#include "vantor/window.h"
#include "video/text_layer.h"

namespace kestrodyn::frontend::testing {

struct NoProducer : LayerProducerView {
  types::LayerPosMod MasterLayerPos(int) override { return {}; }
  bool ForceUpdate(int) override { return false; }
  void ClearForceUpdate(int) override {}
  std::string DeepestDialect(int) override { return ""; }
};

struct QuietServices : FrameServices {
  bool HasProducer() override { return true; }
  bool TakeRebootNeeded() override { return false; }
  void SetSpeakerBlocking(int, bool) override {}
  void CheckMetaMode() override {}
  void ProcessControllers() override {}
  void DrawSplash() override {}
  void DrawLEDs(float, float) override {}
};

// The frame callbacks over real layer tables, lights and checks, a fresh memory map and no producer, with the
// services given: what the window's create callback works on.
struct FrameRig {
  explicit FrameRig(FrameServices& services) : f(*mm, t, checks, light, light2, services) {}
  // The window's frames are drawn by the callbacks, at w x h; a frame like the last is kept.
  void DrawInto(vantor::Window& win, int w, int h) {
    f.OnCreateWindow(w, h);
    win.OnRender = [this, w, h](vantor::Window& win) {
      if (!f.OnRenderWindow(w, h)) win.KeepFrame();
    };
  }
  // The slot is active and its first text layer describes 80 x 48 cells of the page at 0x400.
  void ShowText(int slot) {
    mm->SlotReset(slot);
    mm->CreateMemoryHint(slot, "TEXT", {{0x400, 4096}});
    mm->IntSetActiveState(slot, 1);
    Describe(*t.HUDSpec(slot, 0), "TEXT", 1, 80, 48);
  }
  // Past the boot screen, the frames drawn until the slot's text layer stands still: made, its cursor hidden and
  // its clock stopped. False when the layer was not made.
  bool SettleText(vantor::Window& win, int slot) {
    settings::BlueScreen.store(false);
    win.Render();
    video::TextLayer* l = t.TextLayer(slot, 0);
    if (!l) return false;
    l->clock = &still;
    mm->WriteInterpreterMemorySilent(slot, 0x400 + video::kTextFlags, video::kFlagCursorHidden);
    for (int n = 0; n < 3; ++n) win.Render();
    return true;
  }
  std::unique_ptr<memory::MemoryMap> mm = memory::NewMemoryMap();
  NoProducer producer;
  LayerTables t{*mm, &producer};
  vantor::LightSource light, light2;
  RenderChecks checks{*mm, t, light, [](int) { return std::string("TEXT"); }};
  FrameCallbacks f;
  kestrodyn::testing::StepClock still;
};

}  // namespace kestrodyn::frontend::testing
