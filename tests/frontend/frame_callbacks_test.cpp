// The frame checks without a window: background colour, pixel size, speaker modes, the frame after a
// back-end crash, the bus wiring, and closing without a connection.
#include "frontend/frame_callbacks.h"

#include <gtest/gtest.h>

#include "api/client.h"
#include "bus/bus_clock.h"
#include "core/memory/cells.h"
#include "core/memory/memory_map.h"
#include "core/settings/settings.h"
#include "frontend/layer_tables.h"
#include "frontend/render_checks.h"
#include "mos6502/display_bus.h"
#include "video/graphics_layer.h"

namespace kestrodyn::frontend {
namespace {

// Records what the frame asks of its neighbours: speaker changes as slot and mode pairs, and the
// number of meta-mode checks, which tells whether a frame got as far as its ordinary work.
struct Services : FrameServices {
  bool HasProducer() override { return false; }
  // Reading the request also clears it, so one crash is reported to one frame and the next runs
  // normally.
  bool TakeRebootNeeded() override { return std::exchange(reboot, false); }
  void SetSpeakerBlocking(int slot, bool blocking) override { speaker.emplace_back(slot, blocking); }
  void CheckMetaMode() override { ++metaChecks; }
  void ProcessControllers() override {}
  void DrawSplash() override {}
  void DrawLEDs(float, float) override {}
  bool reboot = false;
  int metaChecks = 0;
  std::vector<std::pair<int, bool>> speaker;
};

// The members refer to one another and are built in this order: the tables need the map, the
// checks need the tables and the light, and the callbacks need them all.
struct Frame : ::testing::Test {
  std::unique_ptr<memory::MemoryMap> mm = memory::NewMemoryMap();
  LayerTables tables{*mm, nullptr};
  vantor::LightSource light, light2;
  RenderChecks checks{*mm, tables, light, nullptr};
  Services services;
  FrameCallbacks f{*mm, tables, checks, light, light2, services};
};

TEST_F(Frame, BackgroundAndPixelSize) {
  mm->WriteInterpreterMemorySilent(0, memory::cell::BGColor, 0xFF0000FF);
  f.BGMonitor();
  EXPECT_EQ(f.BGColor, (RGBA8{.R = 255, .G = 0, .B = 0, .A = 255}));
  // The colour is wiped by hand so that a second write by the monitor would show.
  f.BGColor = {};
  f.BGMonitor();
  EXPECT_EQ(f.BGColor, RGBA8{}) << "the same value again changes nothing";
  // The cell holds tenths: 40 becomes a pixel size of 4.0.
  mm->WriteInterpreterMemorySilent(0, memory::cell::PixelSize, 40);
  f.BGMonitor();
  EXPECT_FLOAT_EQ(video::HGRPixelSize.load(), 4.0f);
}

// The monitor reports changes, not states: three calls give two entries, because the second finds
// slot 2 as it was, and the untouched slots give none.
TEST_F(Frame, SpeakerModes) {
  mm->WriteInterpreterMemorySilent(2, memory::cell::SpeakerMode, 1);
  f.SpeakerMonitor();
  f.SpeakerMonitor();
  mm->WriteInterpreterMemorySilent(2, memory::cell::SpeakerMode, 0);
  f.SpeakerMonitor();
  EXPECT_EQ(services.speaker, (std::vector<std::pair<int, bool>>{{2, true}, {2, false}}));
}

TEST_F(Frame, AfterACrashTheFrameRecreatesTheCameras) {
  tables.InitCameras(1024, 576);
  // The camera is moved away from its starting place, so a z of 852 afterwards, instead of 3,
  // shows that it was set up anew.
  tables.TextCamera(4)->SetPos(1, 2, 3);
  services.reboot = true;
  // False means that the frame stopped after the rebuild; the call after it finds no request and
  // runs to the end.
  EXPECT_FALSE(f.RunChecks());
  EXPECT_EQ(services.metaChecks, 0) << "nothing else runs in that frame";
  EXPECT_NEAR(tables.TextCamera(4)->GetPosition().z, 852, 1e-3);
  EXPECT_TRUE(f.RunChecks());
  EXPECT_EQ(services.metaChecks, 1);
}

TEST_F(Frame, TheBusRunsTheFrameSyncAndIsTheProcessorsDisplayBus) {
  bus::BusClock bus;
  int synced = 0;
  f.ConnectBus(bus, [&] { ++synced; });
  ASSERT_EQ(mos6502::GetDisplayBus(), &bus);
  mos6502::GetDisplayBus()->Sync();
  EXPECT_EQ(synced, 1);
  // The processor's display bus is a process-wide pointer to this local bus, so it has to be
  // cleared before the bus goes out of scope.
  FrameCallbacks::DisconnectBus(bus);
  EXPECT_EQ(mos6502::GetDisplayBus(), nullptr);
  // The bus is still usable after the disconnect, but it no longer runs the frame's callback, so
  // the count stays at 1.
  bus.Sync();
  EXPECT_EQ(synced, 1);
}

// Closing the window accepts both a null client and one that never connected, and does not open a
// transport just to say goodbye.
TEST(FrameClose, WithoutAConnectionNothingIsSentOrOpened) {
  FrameCallbacks::OnDestroyWindow(nullptr);
  auto c = std::make_shared<api::Client>(api::Options{});
  FrameCallbacks::OnDestroyWindow(c);
  EXPECT_FALSE(c->HasTransport());
}

}  // namespace
}  // namespace kestrodyn::frontend
