// Frames that redraw only the region of changed text cells, in a real window: the window then shows exactly what a
// whole frame would, and the region covers only the changed cell.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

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

using testing::NoProducer;

struct WindowServices : testing::QuietServices {
  explicit WindowServices(vantor::Window& w) : win(w) {}
  bool TakeRefreshNeeded() override { return std::exchange(refresh, false); }
  bool CanShowRegion() override { return win.CanShowRegion(); }
  void ShowRegion(int x, int y, int w, int h) override {
    shown = {x, y, x + w, y + h};
    win.ShowRegion(x, y, w, h);
  }
  vantor::Window& win;
  bool refresh = false;
  FrameBox shown;
};

constexpr int kW = 1024, kH = 576;
enum class RedrawnBy { Size, Call };

// The software GL keeps the back buffer through a swap and a region copy, so it holds what the window shows.
std::vector<uint8_t> Shown() {
  std::vector<uint8_t> px(size_t{kW} * kH * 4);
  glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  return px;
}

TEST(RegionFrameGL, AChangedCellRedrawsItsRegionAndTheWindowShowsWhatAWholeFrameWould) {
  ConsoleCapture console;
  auto win = vantor::GLWindow(kW, kH);
  ASSERT_TRUE(win->CanShowRegion()) << "the software GL shows regions (GLX_MESA_copy_sub_buffer)";
  auto mm = memory::NewMemoryMap();
  NoProducer producer;
  LayerTables t(*mm, &producer);
  vantor::LightSource light, light2;
  RenderChecks checks(*mm, t, light, [](int) { return std::string("TEXT"); });
  WindowServices services(*win);
  FrameCallbacks f(*mm, t, checks, light, light2, services);
  f.OnCreateWindow(kW, kH);
  int fbW = kW;
  win->OnRender = [&](vantor::Window& w) {
    if (!f.OnRenderWindow(fbW, kH)) w.KeepFrame();
  };

  mm->SlotReset(0);
  mm->CreateMemoryHint(0, "TEXT", {{0x400, 4096}});
  mm->IntSetActiveState(0, 1);
  testing::Describe(*t.HUDSpec(0, 0), "TEXT", 1, 80, 48);
  t.HUDSpec(0, 0)->SetPaletteSize(16);
  for (int k = 0; k < 16; ++k) {
    const auto v = static_cast<uint8_t>(k * 17);
    t.HUDSpec(0, 0)->SetPaletteColor(k, {.Red = v, .Green = v, .Blue = v, .Alpha = 255});
  }
  // A screen of white letters; the cursor stays still and hidden.
  for (int i = 0; i < 2048; ++i) mm->WriteInterpreterMemorySilent(0, 0x400 + i, (15u << 16) | (0xC1 + i % 26));
  settings::BlueScreen.store(false);
  win->Render();
  ASSERT_NE(t.TextLayer(0, 0), nullptr);
  kestrodyn::testing::StepClock still;
  t.TextLayer(0, 0)->clock = &still;
  mm->WriteInterpreterMemorySilent(0, 0x400 + video::kTextFlags, video::kFlagCursorHidden);
  for (int n = 0; n < 3; ++n) win->Render();
  const std::vector<uint8_t> before = Shown();
  size_t lit = 0;
  for (size_t i = 0; i < before.size(); i += 4) lit += before[i] > 128;
  ASSERT_GT(lit, before.size() / 400) << "the letters show";
  const int64_t regions = f.RegionsDrawn;

  mm->WriteInterpreterMemorySilent(0, 0x400, (15u << 16) | 0xDA);  // the top-left cell becomes a "Z"
  win->Render();
  ASSERT_EQ(f.RegionsDrawn, regions + 1) << "only a text cell changed; drawn " << f.FramesDrawn << " kept " << f.FramesKept;
  EXPECT_GT(services.shown.W(), 0);
  EXPECT_LT(services.shown.W() * services.shown.H(), kW * kH / 100) << "the region is about one cell";
  const std::vector<uint8_t> region = Shown();
  EXPECT_NE(region, before);

  services.refresh = true;
  win->Render();
  EXPECT_EQ(f.RegionsDrawn, regions + 1) << "a refresh draws the whole frame";
  EXPECT_TRUE(Shown() == region) << "the region frame shows what the whole frame does";

  // After a change of size the first two frames are whole, though only a cell changes in each; then regions again.
  for (const auto& [width, redrawn] : {std::pair{kW - 64, RedrawnBy::Size}, {kW, RedrawnBy::Size},
                                       {kW, RedrawnBy::Call}}) {
    if (redrawn == RedrawnBy::Call) f.RedrawWhole();
    fbW = width;
    const int64_t before = f.RegionsDrawn;
    for (int n = 0; n < 3; ++n) {
      mm->WriteInterpreterMemorySilent(0, 0x400, (15u << 16) | (0xC1 + n));
      win->Render();
      EXPECT_EQ(f.RegionsDrawn, before + std::max(0, n - 1)) << "width " << width << ", frame " << n;
    }
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  settings::BlueScreen.store(true);
}

}  // namespace
}  // namespace kestrodyn::frontend
