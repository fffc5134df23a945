// Layer tables and the render checks over real layers in a window: dirty descriptors make and drop layers,
// and the render-mode, voxel-depth and tint cells reach them.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "base/console.h"
#include "core/memory/cells.h"
#include "core/memory/memory_map.h"
#include "core/settings/settings.h"
#include "core/types/layer_record_mapped.h"
#include "fmt/kfmt.h"
#include "frontend/boot_screen.h"
#include "frontend/frame_callbacks.h"
#include "frontend/layer_tables.h"
#include "frontend/render_checks.h"
#include "gl_context.h"
#include "layer_descriptions.h"
#include "support/assert_ok.h"
#include "vantor/persp_camera.h"
#include "video/graphics_layer.h"
#include "video/text_layer.h"

namespace kestrodyn::frontend {
namespace {

// Starts forced and ignores the slot number, so a single flag serves whichever slot is asked
// about. Only ClearForceUpdate drops it, so a test that finds it false knows that drawing got as
// far as clearing it.
struct NoProducer : LayerProducerView {
  types::LayerPosMod MasterLayerPos(int) override { return {}; }
  bool ForceUpdate(int) override { return forced; }
  void ClearForceUpdate(int) override { forced = false; }
  std::string DeepestDialect(int) override { return ""; }
  bool forced = true;
};

using testing::Describe;

// Member order matters: the window comes first, so it is made before the tables and destroyed
// after them. The tables and the checks keep references to the members above them. The checks'
// callback reads videoMode through this at the time of the call, so a test changes the mode just
// by assigning the string.
struct TablesGL : ::testing::Test {
  std::unique_ptr<vantor::Window> win = vantor::GLWindow(1024, 576);
  std::unique_ptr<memory::MemoryMap> mm = memory::NewMemoryMap();
  NoProducer producer;
  LayerTables t{*mm, &producer};
  vantor::LightSource light;
  std::string videoMode = "TEXT";
  RenderChecks checks{*mm, t, light, [this](int) { return videoMode; }};

  void SetUp() override {
    kfmt::SILENT.store(false);
    mm->SlotReset(0);
    mm->CreateMemoryHint(0, "TEXT", {{0x400, 4096}});
    mm->CreateMemoryHint(0, "HGR1", {{0x2000, 8192}});
    t.InitLayerPointers();
    t.InitCameras(1024, 576);
    mm->IntSetActiveState(0, 1);
    Describe(*t.HUDSpec(0, 0), "TEXT", 1, 80, 48);
    Describe(*t.GFXSpecs(0)[1], "HGR1", 5, 280, 192);
    // Seeded with a mode other than the one the first test expects, so that finding ColorDotMode
    // afterwards shows that making the layer applied the mode, not that it was there from the
    // start.
    settings::LastRenderModeHGR[0].store(settings::VideoMode::MonoRaster);
    // Turns the two descriptors marked dirty above into layers. The tests rely on it, because
    // HGR() dereferences its pointer unchecked.
    t.CheckLayersForDirtyAllocs([this] { checks.CheckTintMode(); });
  }
  void TearDown() override { kfmt::SILENT.store(true); }
  video::GraphicsLayer& HGR() { return *t.GraphicsLayer(0, 1); }
};

// Follows the two layers from SetUp through an update and a draw, then drops them in two ways: the
// text layer by its descriptor, the graphics layer by a reset of the slot.
TEST_F(TablesGL, DirtyDescriptorsMakeAndDropLayers) {
  ASSERT_NE(t.TextLayer(0, 0), nullptr);
  ASSERT_NE(t.GraphicsLayer(0, 1), nullptr);
  EXPECT_EQ(t.FirstTextLayer(0), t.TextLayer(0, 0));
  EXPECT_TRUE(t.TextLayer(0, 0)->PosChanged);
  EXPECT_EQ(HGR().TransparentIndex, (std::vector<int>{0, 4}));
  EXPECT_EQ(settings::LastRenderModeHGR[0].load(), settings::VideoMode::ColorDotMode)
      << "a re-created hi-res layer has its render mode applied again";

  t.UpdateTextLayers();
  t.UpdateGraphicsLayers();
  EXPECT_TRUE(t.VisibleText(0, 0));
  EXPECT_TRUE(t.VisibleGraphics(0, 1));
  ConsoleCapture cap;
  t.RenderGraphicsLayers();
  t.RenderTextLayers();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_FALSE(producer.forced) << "drawing clears the slot's force-update flag";
  EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));

  // A width of 0 drops the layer even though the descriptor is still active, but only once it is
  // marked dirty. The graphics descriptor is not marked again, so its layer stays.
  t.HUDSpec(0, 0)->SetWidth(0);
  t.HUDSpec(0, 0)->SetDirty(true);
  t.CheckLayersForDirtyAllocs(nullptr);
  EXPECT_EQ(t.TextLayer(0, 0), nullptr);
  EXPECT_NE(t.GraphicsLayer(0, 1), nullptr);

  t.ResetLayers(0);
  EXPECT_EQ(t.GraphicsLayer(0, 1), nullptr);
}

TEST_F(TablesGL, RenderModes) {
  ConsoleCapture cap;
  mm->IntSetHGRRender(0, settings::VideoMode::MonoVoxels);
  checks.RunAll();
  EXPECT_EQ(HGR().Spec->GetSubFormat(), types::LayerSubFormat::Voxels);
  EXPECT_TRUE(settings::DHGRMono.load());
  EXPECT_FLOAT_EQ(light.Diffuse[0], 0.8f);
  EXPECT_FLOAT_EQ(light.Ambient[0], 0.1f);
  // The old mode prints as 0 because SetUp left ColorDotMode as the last one applied; MonoVoxels
  // prints as 4.
  EXPECT_NE(cap.Output().find("HGR: Render mode has changed 0 -> 4...\n"), std::string::npos) << cap.Output();

  // The 0.8 diffuse light is left over from the voxel mode above. The unknown mode is still
  // recorded as the last one seen.
  mm->IntSetHGRRender(0, static_cast<settings::VideoMode>(7));
  checks.RunAll();
  EXPECT_FLOAT_EQ(light.Diffuse[0], 0.8f) << "a mode past the table changes nothing";
  EXPECT_EQ(static_cast<int>(settings::LastRenderModeHGR[0].load()), 7);

  // Lo-res on the selected slot wins over the hi-res light of the same frame.
  mm->IntSetHGRRender(0, settings::VideoMode::ColorRaster);
  // The layer's sub-format and the mono flag still follow the hi-res cell; only the light comes
  // from the lo-res mode.
  videoMode = "LOGR";
  checks.RunAll();
  EXPECT_EQ(HGR().Spec->GetSubFormat(), types::LayerSubFormat::Raster);
  EXPECT_FALSE(settings::DHGRMono.load());
  EXPECT_FLOAT_EQ(light.Diffuse[0], 0.5f);
  EXPECT_FLOAT_EQ(light.Ambient[0], 0.5f);
}

TEST_F(TablesGL, VoxelDepthOnlyFromZeroToEight) {
  ConsoleCapture cap;
  mm->IntSetVoxelDepth(0, static_cast<settings::VoxelDepth>(3));
  checks.CheckVoxelDepth();
  // The depth is the box height times the cell's value plus one, so 3 gives a factor of 4.
  EXPECT_FLOAT_EQ(HGR().BoxDepth, HGR().BoxHeight * 4);
  // 40 is out of range, so the factor of 4 from before must survive. The change is reported and
  // remembered all the same, which keeps the second check quiet.
  mm->IntSetVoxelDepth(0, static_cast<settings::VoxelDepth>(40));
  checks.CheckVoxelDepth();
  checks.CheckVoxelDepth();
  EXPECT_FLOAT_EQ(HGR().BoxDepth, HGR().BoxHeight * 4);
  const std::string out = cap.Output();
  EXPECT_NE(out.find("Voxel depth has changed 3 -> 40...\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("40...", out.find("40...") + 1), std::string::npos) << "reported once";
}

TEST_F(TablesGL, TintOfTheSelectedSlot) {
  mm->IntSetVideoTint(0, settings::VideoPaletteTint::Green);
  checks.CheckTintMode();
  const types::VideoColor green{.Red = 126, .Green = 255, .Blue = 0, .Alpha = 255};
  EXPECT_EQ(HGR().Tint, green);
  EXPECT_EQ(t.TextLayer(0, 0)->Tint, green);
  EXPECT_TRUE(t.TextLayer(0, 0)->TintChanged);
  mm->IntSetVideoTint(0, settings::VideoPaletteTint::FullColour);
  checks.CheckTintMode();
  // Full colour is held as no tint at all, not as a white one.
  EXPECT_FALSE(HGR().Tint.has_value());
  EXPECT_FALSE(t.TextLayer(0, 0)->Tint.has_value());

  // A re-created layer gets the slot's tint again at once.
  mm->IntSetVideoTint(0, settings::VideoPaletteTint::Amber);
  checks.CheckTintMode();
  t.GFXSpecs(0)[1]->SetDirty(true);
  t.CheckLayersForDirtyAllocs([this] { checks.CheckTintMode(); });
  EXPECT_EQ(HGR().Tint, (types::VideoColor{.Red = 255, .Green = 115, .Blue = 0, .Alpha = 255}));
}

// Counts or records the calls a frame makes. Here checks counts CheckMetaMode calls, not the
// fixture's RenderChecks.
struct Services : FrameServices {
  bool HasProducer() override { return producer; }
  bool TakeRebootNeeded() override { return false; }
  void SetSpeakerBlocking(int, bool) override {}
  void CheckMetaMode() override { ++checks; }
  void ProcessControllers() override {}
  void DrawSplash() override { ++splashes; }
  void DrawLEDs(float x, float y) override { leds.emplace_back(x, y); }
  bool producer = false;
  int checks = 0, splashes = 0;
  std::vector<std::pair<float, float>> leds;
};

// Takes one FrameCallbacks through three states in order: the boot screen, frames with no producer
// yet, and frames with one.
TEST_F(TablesGL, FramesBeforeAndAfterTheProducer) {
  vantor::LightSource light2;
  Services services;
  FrameCallbacks f(*mm, t, checks, light, light2, services);
  f.OnCreateWindow(1024, 576);
  mm->IntSetActiveState(0, 1);
  Describe(*t.GFXSpecs(0)[1], "HGR1", 5, 280, 192);

  settings::BlueScreen.store(true);
  f.OnRenderWindow(1024, 576);
  EXPECT_EQ(services.splashes, 1);
  EXPECT_EQ(services.checks, 0) << "the boot screen polls no cell";
  // The splash frames after the first make the spare text picture, a part each.
  f.OnRenderWindow(1024, 576);
  f.OnRenderWindow(1024, 576);
  // False means no part is left to make: the two extra splash frames have finished the picture, so
  // Take can hand it over.
  EXPECT_FALSE(t.Spare().MakePart());
  accelimage::RGBAImage picture;
  std::shared_ptr<vantor::Texture> texture;
  EXPECT_TRUE(t.Spare().Take(picture, texture));
  settings::BlueScreen.store(false);

  // The bytes FF 00 00 FF read the same from either end, so RGBA and ABGR both give the opaque red
  // that the window's centre pixel is checked for.
  mm->WriteInterpreterMemorySilent(0, memory::cell::BGColor, 0xFF0000FF);
  f.OnRenderWindow(1024, 576);
  EXPECT_EQ(services.checks, 1);
  EXPECT_NE(t.GraphicsLayer(0, 1), nullptr) << "the checks ran before the producer exists";
  EXPECT_FALSE(mm->IsLockedForVideo());
  EXPECT_TRUE(services.leds.empty());
  GLubyte px[4] = {};
  glReadPixels(512, 288, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  EXPECT_EQ(px[0], 255);
  EXPECT_EQ(px[1], 0);

  services.producer = true;
  f.OnRenderWindow(1024, 576);
  EXPECT_EQ(services.leds, (std::vector<std::pair<float, float>>{{1351.68f, 925}}));
  EXPECT_FALSE(mm->IsLockedForVideo());
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // The light follows the selected graphics camera.
  EXPECT_FLOAT_EQ(light.Position[3], static_cast<float>(t.GraphicsCamera(0, 0)->GetPosition().z / 16));
}

TEST_F(TablesGL, SplashAndDriveLights) {
  BootScreen b;
  ASSERT_OK(b.LoadSplash());
  b.DrawSplash(t, 1024, 576);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  std::vector<GLubyte> px(1024 * 576 * 4);
  glReadPixels(0, 0, 1024, 576, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  size_t lit = 0;
  // Adds 1 for each pixel with some red, green or blue; alpha is left out. The window has 589,824
  // pixels, so more than 147,456, a quarter of them, must be lit.
  for (size_t i = 0; i < px.size(); i += 4) lit += px[i] + px[i + 1] + px[i + 2] > 0;
  EXPECT_GT(lit, px.size() / 4 / 4) << "the splash covers the playfield";

  b.InitLED(*mm, t);
  EXPECT_EQ(b.LEDCount(), 2u);
  b.DrawLEDs(1351.68f, 925);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace kestrodyn::frontend
