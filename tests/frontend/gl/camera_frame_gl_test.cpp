// Frames through shaking cameras, in a real window: a camera that shakes draws a new frame each time only while
// something is drawn through it, so a slot whose cells leave its cameras shaking with nothing shown costs no frame.
#include <gtest/gtest.h>

#include "base/console.h"
#include "core/memory/memory_map.h"
#include "core/settings/settings.h"
#include "frame_doubles.h"
#include "frontend/frame_callbacks.h"
#include "frontend/layer_tables.h"
#include "gl_context.h"
#include "vantor/persp_camera.h"

namespace kestrodyn::frontend {
namespace {

TEST(CameraFrameGL, AShakingCameraDrawsFramesOnlyWhileALayerIsShownThroughIt) {
  ConsoleCapture console;
  constexpr int kW = 1024, kH = 576;
  auto win = vantor::GLWindow(kW, kH);
  struct : testing::QuietServices {
    bool TakeRefreshNeeded() override { return false; }
  } services;
  testing::FrameRig rig(services);
  auto& mm = rig.mm;
  LayerTables& t = rig.t;
  FrameCallbacks& f = rig.f;
  rig.DrawInto(*win, kW, kH);

  // Slot 0 shows a text layer whose cursor stays hidden; slot 1 is active with nothing to show.
  rig.ShowText(0);
  mm->SlotReset(1);
  mm->IntSetActiveState(1, 1);
  ASSERT_TRUE(rig.SettleText(*win, 0));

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
