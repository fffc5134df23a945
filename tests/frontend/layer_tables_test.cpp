// Layer tables without a window: the playfield, the slot cameras, the camera commands and mailbox, the camera
// choice and descriptors that cannot make a layer.
#include "frontend/layer_tables.h"

#include <gtest/gtest.h>

#include <bit>

#include "base/console.h"
#include "core/memory/cells.h"
#include "core/memory/memory_map.h"
#include "core/settings/settings.h"
#include "core/types/layer_record_mapped.h"
#include "fmt/kfmt.h"
#include "support/verbose.h"

namespace kestrodyn::frontend {
namespace {

// Stands in for the slots' producer: no layer offsets, no forced updates, and a dialect name per
// slot that a test can fill in. A name left empty is what the camera test calls no interpreter.
struct FakeProducer : LayerProducerView {
  types::LayerPosMod MasterLayerPos(int) override { return {}; }
  bool ForceUpdate(int) override { return false; }
  void ClearForceUpdate(int) override {}
  std::string DeepestDialect(int slot) override { return dialects[slot]; }
  std::array<std::string, kLayerSlots> dialects;
};

// The order of the members matters: t takes a reference to the memory map and a pointer to the
// producer, so both are built before it and destroyed after it.
struct Tables : ::testing::Test {
  std::unique_ptr<memory::MemoryMap> mm = memory::NewMemoryMap();
  FakeProducer producer;
  LayerTables t{*mm, &producer};
};

TEST_F(Tables, Playfield) {
  struct Case {
    int w, h;
    vantor::PRect want;
  };
  // The wanted values are left, top, right and bottom. The playfield keeps a wide shape, centred
  // in the window: 1280x1024 leaves a band of 152.5 above and below a height of 719, and 2560x1080
  // leaves 320 at either side of a width of 1920.
  for (const Case& c : std::vector<Case>{
           {.w = 1920, .h = 1080, .want = {0, 0.5, 1920, 1079.5}},
           {.w = 1024, .h = 576, .want = {0, 0.5, 1024, 575.5}},
           {.w = 1280, .h = 1024, .want = {0, 152.5, 1280, 871.5}},
           {.w = 2560, .h = 1080, .want = {320, 0, 2240, 1080}},
       }) {
    t.CalcPlayfield(c.w, c.h);
    EXPECT_EQ(t.playfield, c.want) << c.w << "x" << c.h;
    EXPECT_DOUBLE_EQ(t.waspect, double(c.w) / c.h);
  }
  // The field of view follows the playfield's 1920x1080, not the window's 2560x1080, whereas
  // waspect above is the window's own ratio.
  t.CalcPlayfield(2560, 1080);
  EXPECT_NEAR(t.fov, LayerTables::VFOVFromHFOV(90, 1920, 1080), 1e-12);
  EXPECT_NEAR(LayerTables::VFOVFromHFOV(90, 1, 1), 90, 1e-9);
  const auto before = t.playfield;
  t.CalcPlayfield(0, 0);
  EXPECT_EQ(t.playfield, before) << "a minimised window keeps the playfield";
}

TEST_F(Tables, CamerasAndTextSpace) {
  EXPECT_EQ(t.TextCamera(0), nullptr);
  t.CalcPlayfield(1024, 576);
  EXPECT_EQ(t.tspace.L, 0) << "before the cameras exist the text space keeps its value";
  t.InitCameras(1024, 576);
  ASSERT_NE(t.TextCamera(9), nullptr);
  EXPECT_NEAR(t.TextCamera(3)->GetPosition().z, 852, 1e-3);
  EXPECT_NEAR(t.TextCamera(3)->GetNear(), 800, 1e-3);
  vantor::PerspCamera* g = t.GraphicsCamera(3, 7);
  ASSERT_NE(g, nullptr);
  // Index 7 is the last graphics camera of a slot; 8 gives null.
  EXPECT_EQ(t.GraphicsCamera(3, 8), nullptr);
  EXPECT_NEAR(g->GetFar(), 14750, 1e-3);
  EXPECT_NEAR(g->GetZoom(), 16, 1e-6);
  EXPECT_TRUE(g->GetLockView());
  // The text space brackets the camera's centre.
  EXPECT_LT(t.tspace.L, 699.84);
  EXPECT_GT(t.tspace.R, 699.84);
  EXPECT_NE(t.tspace.T, t.tspace.B);

  // A new aspect reaches the slot's text camera and its graphics cameras, here checked on number
  // 5; slot 2 keeps its 1.458.
  t.SetSlotAspect(3, 2.0);
  EXPECT_NEAR(t.TextCamera(3)->GetAspect(), 2.0, 1e-6);
  EXPECT_NEAR(t.GraphicsCamera(3, 5)->GetAspect(), 2.0, 1e-6);
  EXPECT_NEAR(t.TextCamera(2)->GetAspect(), 1.458, 1e-6);
}

TEST_F(Tables, CameraCommandHandledOnceAndReset) {
  t.InitCameras(1024, 576);
  mm->WriteInterpreterMemorySilent(3, memory::cell::CameraCommands, 11);  // reset the camera
  t.CheckHUDCamera();
  EXPECT_EQ(mm->ReadInterpreterMemorySilent(3, memory::cell::CameraCommands), 0u);
  // The second check finds an empty cell and must leave it at 0.
  t.CheckHUDCamera();
  EXPECT_EQ(mm->ReadInterpreterMemorySilent(3, memory::cell::CameraCommands), 0u);
}

TEST_F(Tables, MailboxRequestsMoveTheSelectedGraphicsCameraOnce) {
  t.InitCameras(1024, 576);
  vantor::PerspCamera& cam = *t.GraphicsCamera(3, 0);
  const uint64_t home = cam.ViewSignature();
  // Writes the arguments into the two cells after the code and the code itself last, so that a
  // request is complete once its code shows. The angles travel as the bit pattern of a 32-bit
  // float, not as a number converted to an integer.
  const auto post = [&](uint64_t code, float pitch = 0, float yaw = 0) {
    mm->WriteInterpreterMemorySilent(3, memory::cell::CameraMailbox + 1, std::bit_cast<uint32_t>(pitch));
    mm->WriteInterpreterMemorySilent(3, memory::cell::CameraMailbox + 2, std::bit_cast<uint32_t>(yaw));
    mm->WriteInterpreterMemorySilent(3, memory::cell::CameraMailbox, code);
  };
  post(7, 10, 20);
  t.CheckGFXCamera();
  EXPECT_EQ(mm->ReadInterpreterMemorySilent(3, memory::cell::CameraMailbox), 0u);
  const uint64_t orbited = cam.ViewSignature();
  EXPECT_NE(orbited, home);
  t.CheckGFXCamera();
  EXPECT_EQ(cam.ViewSignature(), orbited) << "a request runs once";
  post(19);
  t.CheckGFXCamera();
  EXPECT_EQ(mm->ReadInterpreterMemorySilent(3, memory::cell::CameraMailbox), 19u) << "a reply stays for its reader";
  // Code 11 undoes the orbit: the signature goes back to the value taken before the first request.
  post(11);
  t.CheckGFXCamera();
  EXPECT_EQ(mm->ReadInterpreterMemorySilent(3, memory::cell::CameraMailbox), 0u);
  EXPECT_EQ(cam.ViewSignature(), home);
}

TEST_F(Tables, LogoSlotsDrawThroughCameraOne) {
  t.InitCameras(1024, 576);
  producer.dialects[2] = "logo";
  producer.dialects[4] = "fp";
  const kestrodyn::testing::Verbose verbose;
  ConsoleCapture cap;
  EXPECT_EQ(t.GetSelectedCameraIndex(0), 0) << "no interpreter";
  EXPECT_EQ(t.GetSelectedCameraIndex(4), 0);
  EXPECT_EQ(t.GetSelectedCameraIndex(2), 1);
  EXPECT_NEAR(t.GraphicsCamera(2, 1)->GetFar(), 30000, 1e-3);
  t.SelectedCameraIndex = 1;
  EXPECT_EQ(t.GetSelectedCameraIndex(2), 1);
  // The capture has been open for four lookups, yet it holds a single line.
  EXPECT_EQ(cap.Output(), "Using camera 1\n");
  // A pure boot takes camera 0 even with the logo dialect and a selected index of 1. The flag is
  // global, so it is put back afterwards for the tests that follow.
  settings::PBState[2].store(true);
  EXPECT_EQ(t.GetSelectedCameraIndex(2), 0) << "a pure boot";
  settings::PBState[2].store(false);
}

// Three dirty descriptors, each with its own reason to fail: an unknown format, a name without a
// block and a height of 0. The check must report each one, leave its layer null and still run the
// tint callback, three times in all. SILENT is switched off around the call so that the messages
// reach the capture.
TEST_F(Tables, DescriptorsThatMakeNoLayer) {
  t.InitLayerPointers();
  mm->IntSetActiveState(1, 1);
  auto hud = t.HUDSpec(1, 0);
  hud->SetID("TEXT");
  hud->SetWidth(80);
  hud->SetHeight(48);
  hud->SetFormat(types::LayerFormat(200));  // no such format
  hud->SetDirty(true);
  auto gfx = t.GFXSpecs(1)[2];
  gfx->SetID("NONE");  // no block published under this name
  gfx->SetFormat(types::LayerFormat(5));
  gfx->SetWidth(280);
  gfx->SetHeight(192);
  gfx->SetDirty(true);
  auto flat = t.GFXSpecs(1)[3];
  flat->SetID("FLAT");
  flat->SetFormat(types::LayerFormat(7));
  flat->SetWidth(280);
  flat->SetHeight(0);
  flat->SetDirty(true);
  settings::LastTintMode[1].store(settings::VideoPaletteTint::FullColour);
  mm->IntSetVideoTint(1, settings::VideoPaletteTint::Amber);
  int tintChecks = 0;
  kfmt::SILENT.store(false);
  ConsoleCapture cap;
  t.CheckLayersForDirtyAllocs([&] { ++tintChecks; });
  kfmt::SILENT.store(true);
  EXPECT_TRUE(t.ActiveState(1));
  EXPECT_FALSE(t.ActiveState(0));
  EXPECT_EQ(t.TextLayer(1, 0), nullptr);
  EXPECT_EQ(t.GraphicsLayer(1, 2), nullptr);
  EXPECT_EQ(t.GraphicsLayer(1, 3), nullptr);
  EXPECT_NE(cap.Output().find("text layer TEXT: unknown format 200"), std::string::npos) << cap.Output();
  EXPECT_NE(cap.Output().find("graphics layer NONE:"), std::string::npos) << cap.Output();
  EXPECT_NE(cap.Output().find("graphics layer FLAT: no height"), std::string::npos) << cap.Output();
  EXPECT_FALSE(hud->GetDirty());
  EXPECT_FALSE(gfx->GetDirty());
  EXPECT_EQ(tintChecks, 3);
  // Amber (3) plus one wraps to 0, so the tint check sees a change.
  EXPECT_EQ(settings::LastTintMode[1].load(), settings::VideoPaletteTint::FullColour);
  EXPECT_EQ(t.FirstTextLayer(1), nullptr);
}

// Index 0 is in the list for the four formats tried here; 5 and 4 add further indices to it.
TEST(TransparentIndices, ByFormat) {
  EXPECT_EQ(TransparentIndicesFor(5), (std::vector<int>{0, 4}));
  EXPECT_EQ(TransparentIndicesFor(4), (std::vector<int>{0, 16, 20}));
  EXPECT_EQ(TransparentIndicesFor(8), (std::vector<int>{0}));
  EXPECT_EQ(TransparentIndicesFor(2), (std::vector<int>{0}));
}

}  // namespace
}  // namespace kestrodyn::frontend
