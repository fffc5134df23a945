// Frames through shaking cameras, in a real window: a camera that shakes draws a new frame each time only while
// something is drawn through it, so a slot whose cells leave its cameras shaking with nothing shown costs no frame.
#include <gtest/gtest.h>

#include "base/console.h"
#include "core/memory/memory_map.h"
#include "core/settings/settings.h"
#include "core/types/layer_record_mapped.h"
#include "frontend/frame_callbacks.h"
#include "frontend/layer_tables.h"
#include "frontend/render_checks.h"
#include "frame_doubles.h"
#include "gl_context.h"
#include "layer_descriptions.h"
#include "support/step_clock.h"
#include "video/text_layer.h"

namespace kestrodyn::frontend {
namespace {

TEST(CameraFrameGL, AShakingCameraDrawsFramesOnlyWhileALayerIsShownThroughIt) {
  ConsoleCapture console;
  constexpr int kW = 1024, kH = 576;
  auto win = vantor::GLWindow(kW, kH);
  auto mm = memory::NewMemoryMap();
  testing::NoProducer producer;
  LayerTables t(*mm, &producer);
  vantor::LightSource light, light2;
  RenderChecks checks(*mm, t, light, [](int) { return std::string("TEXT"); });
  struct : testing::QuietServices {
    bool TakeRefreshNeeded() override { return false; }
  } services;
  FrameCallbacks f(*mm, t, checks, light, light2, services);
  f.OnCreateWindow(kW, kH);
  win->OnRender = [&](vantor::Window& w) {
    if (!f.OnRenderWindow(kW, kH)) w.KeepFrame();
  };

  // Slot 0 shows a text layer whose cursor stays hidden; slot 1 is active with nothing to show.
  mm->SlotReset(0);
  mm->CreateMemoryHint(0, "TEXT", {{0x400, 4096}});
  mm->IntSetActiveState(0, 1);
  testing::Describe(*t.HUDSpec(0, 0), "TEXT", 1, 80, 48);
  mm->SlotReset(1);
  mm->IntSetActiveState(1, 1);
  settings::BlueScreen.store(false);
  win->Render();
  ASSERT_NE(t.TextLayer(0, 0), nullptr);
  kestrodyn::testing::StepClock still;
  t.TextLayer(0, 0)->clock = &still;
  mm->WriteInterpreterMemorySilent(0, 0x400 + video::kTextFlags, video::kFlagCursorHidden);
  for (int n = 0; n < 3; ++n) win->Render();

  // Renders n frames; how many of them were drawn.
  auto drawn = [&](int n) {
    const int64_t before = f.FramesDrawn;
    for (int i = 0; i < n; ++i) win->Render();
    return f.FramesDrawn - before;
  };
  ASSERT_EQ(drawn(5), 0) << "nothing changes";
  // Each case keeps frames in a row; past FrameCallbacks::kMaxKeptFrames one would be drawn all the same.

  const struct {
    const char* name;
    vantor::PerspCamera* cam;
    bool shown;  // a layer is drawn through it
  } cases[] = {
      {.name = "slot 1's text camera", .cam = t.TextCamera(1), .shown = false},
      {.name = "slot 1's graphics camera", .cam = t.GraphicsCamera(1, t.SelectedCameraIndex), .shown = false},
      {.name = "slot 0's text camera", .cam = t.TextCamera(0), .shown = true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.cam, nullptr);
    c.cam->SetShakeMax(3);
    c.cam->SetShakeFrames(1'000'000);
    EXPECT_EQ(drawn(5), c.shown ? 5 : 0);
    c.cam->SetShakeFrames(0);
    drawn(1);
  }
  settings::BlueScreen.store(true);
}

}  // namespace
}  // namespace kestrodyn::frontend
