// The end-remote-sessions key over the real layer tables and frame callbacks in a window: the layers of
// slots 1 to 9 go, every descriptor is rebuilt, and the frames after it index all 16 entries of each slot.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "base/console.h"
#include "core/memory/key_codes.h"
#include "core/memory/memory_map.h"
#include "core/settings/settings.h"
#include "core/types/layer_record_mapped.h"
#include "fakes.h"
#include "frame_doubles.h"
#include "frontend/frame_callbacks.h"
#include "frontend/layer_tables.h"
#include "frontend/render_checks.h"
#include "gl_context.h"
#include "layer_descriptions.h"
#include "video/graphics_layer.h"
#include "video/text_layer.h"

namespace kestrodyn::frontend {
namespace {

using Services = testing::QuietServices;

// The fake host with the layer calls of the real program: they reach the tables.
struct TablesHost : testing::FakeHost {
  TablesHost(memory::MemoryMap& mm, LayerTables& t) : FakeHost(mm), tables(t) {}
  void ResetLayers(int slot) override {
    FakeHost::ResetLayers(slot);
    tables.ResetLayers(slot);
  }
  video::TextLayer* FirstTextLayer(int slot) override { return tables.FirstTextLayer(slot); }
  std::vector<std::shared_ptr<types::LayerSpecMapped>> GFXSpecs(int slot) override { return tables.GFXSpecs(slot); }
  LayerTables& tables;
};

using testing::Describe;

TEST(EndRemotesGL, TenFramesAfterTheKeyOverRebuiltTables) {
  ConsoleCapture console;
  auto win = vantor::GLWindow(1024, 576);
  Services services;
  testing::FrameRig rig(services);
  auto& mm = rig.mm;
  LayerTables& t = rig.t;
  FrameCallbacks& f = rig.f;
  f.OnCreateWindow(1024, 576);

  TablesHost host(*mm, t);
  kestrodyn::testing::StepClock clock;
  TimerService timers(clock, false);
  Selection sel;
  InputContext ctx{.mm = *mm, .host = host, .sel = sel, .timers = timers, .clock = clock};
  KeyHandler keys(ctx);

  for (int s = 0; s < kLayerSlots; ++s) {
    mm->SlotReset(s);
    mm->CreateMemoryHint(s, "TEXT", {{0x400, 4096}});
    mm->CreateMemoryHint(s, "HGR1", {{0x2000, 8192}});
    mm->IntSetActiveState(s, 1);
    Describe(*t.HUDSpec(s, 0), "TEXT", 1, 80, 48);
    Describe(*t.GFXSpecs(s)[1], "HGR1", 5, 280, 192);
  }
  const auto frame = [&] {
    f.OnRenderWindow(1024, 576);
    f.OnVideoSync(nullptr);
  };
  settings::BlueScreen.store(false);  // past the boot screen: the frames run their checks
  frame();
  for (int s = 0; s < kLayerSlots; ++s) {
    ASSERT_NE(t.TextLayer(s, 0), nullptr) << s;
    ASSERT_NE(t.GraphicsLayer(s, 1), nullptr) << s;
  }
  const auto slot0Spec = t.HUDSpec(0, 0);
  const auto slot5Spec = t.HUDSpec(5, 0);

  keys.OnKeyEvent(memory::key::EndRemoteSessions, 0, vantor::kPress);
  EXPECT_TRUE(host.Called("EndRemotes"));
  EXPECT_NE(t.TextLayer(0, 0), nullptr) << "slot 0 keeps its layers";
  EXPECT_EQ(t.HUDSpec(0, 0), slot0Spec);
  for (int s = 1; s < kLayerSlots; ++s) {
    EXPECT_EQ(t.TextLayer(s, 0), nullptr) << s;
    EXPECT_EQ(t.GraphicsLayer(s, 1), nullptr) << s;
    for (int i = 0; i < kLayersPerSlot; ++i) {
      ASSERT_NE(t.HUDSpec(s, i), nullptr) << s << "/" << i;
      ASSERT_NE(t.GFXSpecs(s)[static_cast<size_t>(i)], nullptr) << s << "/" << i;
    }
  }
  EXPECT_NE(t.HUDSpec(5, 0), slot5Spec) << "the descriptors are new ones";
  EXPECT_EQ(t.GFXSpecs(5).size(), static_cast<size_t>(kLayersPerSlot));

  // A slot that describes its layers again gets them back in a later frame.
  for (int n = 0; n < 10; ++n) {
    if (n == 4) Describe(*t.HUDSpec(3, 0), "TEXT", 1, 80, 48);
    frame();
  }
  EXPECT_NE(t.TextLayer(3, 0), nullptr);
  EXPECT_EQ(t.TextLayer(4, 0), nullptr);
  EXPECT_TRUE(t.VisibleText(3, 0));
  EXPECT_TRUE(t.VisibleText(0, 0));
  EXPECT_FALSE(t.VisibleGraphics(7, 1));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_FALSE(mm->IsLockedForVideo());
  timers.Stop();
  settings::BlueScreen.store(true);
}

}  // namespace
}  // namespace kestrodyn::frontend
