/*
 * Sends key codes to the hot-key handler through a Rig of fakes and checks where each one ends up:
 * in the slots' key buffers, in flags in the memory map, in calls on the fake host or in console
 * text. The table test covers what a key does at once, with a new Rig for each case. The later
 * tests move the Rig's clock with Advance to reach the timed effects, such as hiding the volume
 * display or releasing a paddle button. Some cases write global settings such as PBState, which
 * later cases expect to find at their starting values.
 */
#include "frontend/key_handler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/hardware/apple2_io_chip.h"
#include "core/memory/cells.h"
#include "core/memory/key_codes.h"
#include "core/settings/settings.h"
#include "fakes.h"
#include "support/verbose.h"
#include "video/graphics_layer.h"

namespace kestrodyn::frontend {
namespace {

using testing::Rig;

// One row of the table. A null setup is skipped, but check is called without a test and must be
// set. The console text is compared whole, so a row that leaves out empty also asserts that the
// key prints nothing. Designated initialisers must keep the order of the fields here.
struct HotKeyCase {
  const char* name;
  int32_t code;
  std::function<void(Rig&)> setup = nullptr;
  std::function<void(Rig&)> check;
  std::string out = "";
};

TEST(KeyHandler, HotKeyTable) {
  const HotKeyCase cases[] = {
      {.name = "a letter goes into every slot's buffer", .code = 'A',
       .check = [](Rig& r) { EXPECT_EQ(r.AllHold(), 'A'); }},
      {.name = "break empties every buffer and leaves the 3", .code = memory::key::Break,
       .setup = [](Rig& r) { for (int s = 0; s < 10; ++s) r.mm->KeyBufferAdd(s, 'x'); },
       .check = [](Rig& r) {
         // Each slot held an 'x' beforehand. A size of 1 with the break code in it shows that the
         // old key was thrown away, not left queued with the new one.
         EXPECT_EQ(r.AllHold(), memory::key::Break);
         for (int s = 0; s < 10; ++s) EXPECT_EQ(r.mm->KeyBufferSize(s), 1u);
       }},
      {.name = "a key breaks into a playback and is not delivered", .code = 'A',
       .setup = [](Rig& r) { r.host.Scripted(0).playing = true; },
       .check = [](Rig& r) {
         EXPECT_EQ(r.host.Scripted(0).calls, std::vector<std::string>{"BreakIntoVideo"});
         EXPECT_EQ(r.AllHold(), 0);
       },
       .out = "Attempting break into video...\n"},
      {.name = "pause stops the deepest child", .code = memory::key::Pause,
       .setup = [](Rig& r) { r.host.Scripted(0).child = std::make_shared<testing::ScriptedInterpreter>(0); },
       .check = [](Rig& r) {
         // The cast holds because setup put a ScriptedInterpreter there as the child. Its parent
         // must stay unpaused.
         auto& child = static_cast<testing::ScriptedInterpreter&>(*r.host.Scripted(0).child);
         EXPECT_TRUE(child.paused);
         EXPECT_FALSE(r.host.Scripted(0).paused);
         // A repeat counts as another press, so the same key now resumes the child.
         r.Key(memory::key::Pause, vantor::kRepeat);
         EXPECT_FALSE(child.paused);
       }},
      {.name = "back into a recording", .code = memory::key::PlaybackBack,
       .check = [](Rig& r) { EXPECT_EQ(r.host.Scripted(0).calls, std::vector<std::string>{"BackVideo"}); },
       .out = "OSB\n"},
      {.name = "forward", .code = memory::key::PlaybackForward,
       .check = [](Rig& r) { EXPECT_EQ(r.host.Scripted(0).calls, std::vector<std::string>{"ForwardVideo"}); }},
      {.name = "paste in pure-boot state: the slot's keys, as the machine's keyboard types them", .code = memory::key::Paste,
       .setup = [](Rig& r) {
         // The flag belongs to a single slot; slot 0 is the one selected when the Rig starts.
         settings::PBState[0] = true;
         r.clipboard.text = "PRINT \u201C2\u201D+\u20182\u2019\r\nA\nB";
       },
       .check = [](Rig& r) {
         // Curly double and single quotes become plain ones, CR LF becomes one CR and a lone LF
         // becomes CR. The loop below ends when the buffer gives 0, its sign for empty.
         std::u32string got;
         while (uint64_t k = r.mm->KeyBufferGet(0)) got += static_cast<char32_t>(k);
         EXPECT_EQ(got, U"PRINT \"2\"+'2'\rA\rB");
         // Unlike a typed letter, pasted text goes to the selected slot alone.
         for (int s = 1; s < memory::kSlots; ++s) EXPECT_EQ(r.mm->KeyBufferSize(s), 0u);
       },
       .out = "Pasting some data into pureboot...\n"},
      {.name = "paste outside pure-boot state goes to the slots", .code = memory::key::Paste,
       .setup = [](Rig& r) { r.clipboard.text = "x"; },
       .check = [](Rig& r) {
         EXPECT_EQ(r.AllHold(), memory::key::Paste);
         // Outside pure-boot state the clipboard must not even be read; the slots get the key code
         // and deal with it themselves.
         EXPECT_EQ(r.clipboard.reads, 0);
       }},
      {.name = "paste while the editor runs goes to the slots", .code = memory::key::Paste,
       .setup = [](Rig&) { settings::PBState[0] = true; settings::DisableMetaMode = true; },
       .check = [](Rig& r) { EXPECT_EQ(r.AllHold(), memory::key::Paste); }},
      {.name = "an unreadable clipboard drops the key quietly", .code = memory::key::Paste,
       .setup = [](Rig&) { settings::PBState[0] = true; },
       .check = [](Rig& r) {
         // Setup gives the clipboard no text. The one read fails, and the key is used up instead
         // of being passed on to the slots.
         EXPECT_EQ(r.clipboard.reads, 1);
         EXPECT_EQ(r.AllHold(), 0);
       }},
      {.name = "slot interrupt", .code = memory::key::SlotInterrupt,
       .setup = [](Rig& r) { r.sel.SelectedIndex = 2; },
       .check = [](Rig& r) {
         // The interrupt goes to the selected slot. While its flag is still set, a second press is
         // delivered as an ordinary key and prints nothing, which is why the message is expected
         // once.
         EXPECT_TRUE(r.mm->IntGetSlotInterrupt(2));
         r.Key(memory::key::SlotInterrupt);  // still pending: the code goes on
         EXPECT_EQ(r.AllHold(), memory::key::SlotInterrupt);
       },
       .out = "SLOT INTERRUPT SENT TO SLOT #2\n"},
      {.name = "the game-select code requests the interrupt", .code = memory::key::PadButtonThird,
       .check = [](Rig& r) {
         EXPECT_TRUE(r.mm->IntGetSlotInterrupt(0));
         r.Key(memory::key::PadButtonThird);
         EXPECT_EQ(r.AllHold(), memory::key::PadButtonThird);
       },
       .out = "SLOT INTERRUPT SENT TO SLOT #0\n"},
      {.name = "help interrupt", .code = memory::key::HelpInterrupt,
       .check = [](Rig& r) { EXPECT_TRUE(r.mm->IntGetHelpInterrupt(0)); },
       .out = "HELP INTERRUPT SENT TO SLOT #0\n"},
      {.name = "a pending help interrupt lets the code through", .code = memory::key::HelpInterrupt,
       .setup = [](Rig& r) { r.mm->IntSetHelpInterrupt(0, true); },
       .check = [](Rig& r) { EXPECT_EQ(r.AllHold(), memory::key::HelpInterrupt); }},
      {.name = "slot reset", .code = memory::key::SlotReset,
       .setup = [](Rig& r) { r.sel.SelectedIndex = 4; r.mm->IntSetHGRRender(4, settings::VideoMode::MonoRaster); },
       .check = [](Rig& r) {
         // A reset also puts the slot's render mode back to colour raster, besides asking for the
         // restart. Setup chose mono raster so that the change shows.
         EXPECT_EQ(r.mm->IntGetHGRRender(4), settings::VideoMode::ColorRaster);
         EXPECT_TRUE(r.mm->IntGetSlotRestart(4));
       }},
      {.name = "processor break", .code = memory::key::ProcessorBreak,
       .check = [](Rig& r) { EXPECT_TRUE(r.mm->IntGetCPUBreak(0)); }},
      {.name = "F6 moves slot 0's first camera whatever is selected", .code = memory::key::F5 + 1,
       .setup = [](Rig& r) {
         r.sel.SelectedIndex = r.sel.SelectedCamera = 3;
         r.host.gfxCams[0]->SetNear(100);
         r.host.gfxCams[3]->SetNear(100);
       },
       .check = [](Rig& r) {
         // Slot 3 and camera 3 are selected, yet only camera 0 gets its near plane moved, from 100
         // to 101. Both cameras start at 100, so moving the wrong one would show.
         EXPECT_EQ(r.host.gfxCams[0]->GetNear(), 101);
         EXPECT_EQ(r.host.gfxCams[3]->GetNear(), 100);
       },
       .out = "Near = 101.000000\n"},
      {.name = "F7", .code = memory::key::F5 + 2,
       .setup = [](Rig& r) { r.host.gfxCams[0]->SetNear(100); },
       .check = [](Rig& r) { EXPECT_EQ(r.host.gfxCams[0]->GetNear(), 90); },
       .out = "Near = 90.000000\n"},
      {.name = "slot keys select a slot", .code = memory::key::SelectSlot + 9,
       .check = [](Rig& r) {
         // One key moves the slot, the camera and the audio selection together, and the host hears
         // of both the slot and the channel. The 9 added to the first code picks the last of the
         // ten slots.
         EXPECT_TRUE(r.host.Called("Select 9"));
         EXPECT_TRUE(r.host.Called("SelectChannel 9"));
         EXPECT_EQ(r.sel.SelectedIndex, 9);
         EXPECT_EQ(r.sel.SelectedCamera, 9);
         EXPECT_EQ(r.sel.SelectedAudioIndex, 9);
         EXPECT_EQ(r.AllHold(), 0);
       }},
      {.name = "slot keys without a login do nothing", .code = memory::key::SelectSlot + 2,
       .setup = [](Rig& r) { r.host.slotKeys = false; },
       .check = [](Rig& r) {
         // The key is swallowed, not passed on: the host sees no call, the selection stays at 0
         // and the buffers stay empty.
         EXPECT_TRUE(r.host.calls.empty());
         EXPECT_EQ(r.sel.SelectedIndex, 0);
         EXPECT_EQ(r.AllHold(), 0);
       }},
      {.name = "ascend moves the selected camera", .code = memory::key::Ascend,
       .setup = [](Rig& r) { r.host.gfxCams[0]->SetPos(0, 0, 100); },
       .check = [](Rig& r) { EXPECT_NE(r.host.gfxCams[0]->GetPosition(), glm::dvec3(0, 0, 100)); }},
      {.name = "zoom in", .code = memory::key::ZoomIn,
       .setup = [](Rig& r) { r.host.gfxCams[0]->SetZoom(1); },
       .check = [](Rig& r) { EXPECT_NEAR(r.host.gfxCams[0]->GetZoom(), 1.1, 1e-6); }},
      {.name = "a camera key with no camera is still a hot key", .code = memory::key::ZoomOut,
       .setup = [](Rig& r) { r.sel.SelectedCameraIndex = 5; },
       .check = [](Rig& r) { EXPECT_EQ(r.AllHold(), 0); }},
      {.name = "caps lock flips the case", .code = memory::key::CapsLock,
       .check = [](Rig& r) {
         EXPECT_TRUE(r.sel.FlipCase);
         // The state is kept twice, in the selection and in this global cell, and the two must
         // change together: 1 after the first press, 0 after the second.
         EXPECT_EQ(r.mm->ReadGlobal(0xF1CC6), 1u);
         r.Key(memory::key::CapsLock);
         EXPECT_EQ(r.mm->ReadGlobal(0xF1CC6), 0u);
       },
       .out = "Toggle case\nToggle case\n"},
      {.name = "paddle timing up", .code = memory::key::PaddleTimingUp,
       .check = [](Rig&) { EXPECT_EQ(hardware::PDLTIME.load(), 2936); },
       .out = "Paddle timing value = 2936.000000\n"},
      {.name = "paddle timing down", .code = memory::key::PaddleTimingDown,
       .check = [](Rig&) { EXPECT_EQ(hardware::PDLTIME.load(), 2836); },
       .out = "Paddle timing value = 2836.000000\n"},
      {.name = "full screen", .code = memory::key::FullScreen,
       .setup = [](Rig& r) { settings::DefaultFrameSkip = 2; settings::FrameSkip = 7; r.host.framebuffer = {1920, 1080}; },
       .check = [](Rig& r) {
         EXPECT_TRUE(r.host.fullscreen);
         // Going full screen drops the frame skip of 7 for the default of 2. The pixel size comes
         // from the new framebuffer height: 1080 / 192 = 5.625.
         EXPECT_EQ(settings::FrameSkip.load(), 2);
         EXPECT_FLOAT_EQ(video::HGRPixelSize.load(), 1080.0f / 192.0f);
       }},
      {.name = "end remote sessions rebuilds slots 1 to 9", .code = memory::key::EndRemoteSessions,
       .check = [](Rig& r) {
         // The whole call list is compared, so order counts: the remotes end first, then slots 1
         // to 9 are reset in turn. Slot 0 must not appear.
         std::vector<std::string> want = {"EndRemotes"};
         for (int s = 1; s < 10; ++s) want.push_back("ResetLayers " + std::to_string(s));
         EXPECT_EQ(r.host.calls, want);
       }},
      {.name = "a release is ignored", .code = 'A',
       .setup = [](Rig& r) { r.Key('B', vantor::kRelease); },
       .check = [](Rig& r) { EXPECT_EQ(r.AllHold(), 'A'); }},
      {.name = "a trigger starts a sequence and reaches no slot", .code = memory::key::CtrlShift('S'),
       .check = [](Rig& r) {
         // The key opens a sequence and is kept from the slots; the tone is the only feedback the
         // host is asked for.
         EXPECT_TRUE(r.keys.Meta().Active());
         EXPECT_EQ(r.host.tones, std::vector<std::string>{"967/33"});
         EXPECT_EQ(r.AllHold(), 0);
       }},
  };
  for (const HotKeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // What the keys print shows with -verbose only.
    const kestrodyn::testing::Verbose verbose;
    // A new Rig for each row keeps buffers, flags and recorded calls from leaking into the next.
    // It is declared after verbose, so it is destroyed while that is still in force.
    Rig r;
    if (c.setup) c.setup(r);
    r.Key(c.code);
    c.check(r);
    // Read after check, so keys pressed inside a check count too: the caps lock row presses twice
    // and expects two lines.
    EXPECT_EQ(r.console.Output(), c.out);
  }
}

TEST(KeyHandler, VolumeStopsAtTheEndsAndHidesItsDisplayLater) {
  const kestrodyn::testing::Verbose verbose;
  Rig r;
  r.host.volume = 0.95f;
  r.Key(memory::key::VolumeUp);
  EXPECT_FLOAT_EQ(r.host.volume, 1.0f);
  r.Advance(2000);
  r.Key(memory::key::VolumeUp);
  EXPECT_FLOAT_EQ(r.host.volume, 1.0f);
  // The display is shown again even when the volume is already at its top and does not change.
  EXPECT_EQ(r.host.calls, (std::vector<std::string>{"OSDProgress 0 VOLUME 1.000000", "OSDProgress 0 VOLUME 1.000000"}));
  // The second show moved the hide on: 3 s after it, not after the first.
  r.Advance(1500);
  // The clock is at 3500 here, past the 3000 at which the first show would have hidden the
  // display. The second show came at 2000, so the next step reaches its end at exactly 5000.
  EXPECT_FALSE(r.host.Called("HideOSD 0"));
  r.Advance(1500);
  EXPECT_TRUE(r.host.Called("HideOSD 0"));
  EXPECT_EQ(r.console.Output(), "vol +\nvol +\n");

  // The lower end is clamped like the upper one: a step down from 0.05 stops at 0 and does not go
  // negative.
  r.host.volume = 0.05f;
  r.Key(memory::key::VolumeDown);
  EXPECT_FLOAT_EQ(r.host.volume, 0.0f);
}

TEST(KeyHandler, AltPulsesAPaddleButtonForHalfASecond) {
  Rig r;
  r.Key(memory::key::PaddleButton1Pulse);
  for (int s = 0; s < 10; ++s) EXPECT_EQ(r.mm->IntGetPaddleButton(s, 1), 1u);
  EXPECT_EQ(r.mm->IntGetPaddleButton(0, 0), 0u);
  // Checks both sides of the limit: the button is still down at 499 ms and up at exactly 500. The
  // press and the release reach all ten slots, and button 0 is left alone.
  r.Advance(499);
  EXPECT_EQ(r.mm->IntGetPaddleButton(0, 1), 1u);
  r.Advance(1);
  for (int s = 0; s < 10; ++s) EXPECT_EQ(r.mm->IntGetPaddleButton(s, 1), 0u);
}

TEST(KeyHandler, TimersKeepTheirInterpreterAliveAndEndAtStop) {
  Rig r;
  // A weak pointer watches the interpreter without keeping it alive, so expired() tells whether
  // anyone else still holds it.
  std::weak_ptr<interfaces::Interpretable> old = r.host.ents[0];
  r.Key(memory::key::VolumeUp);
  // A crash replaces the slot's interpreter before the display is hidden.
  r.host.ents[0] = std::make_shared<testing::ScriptedInterpreter>(0);
  // The host has let go of the old interpreter, so the pending hide action is what keeps it alive.
  // Once that action has run, the interpreter must be gone.
  EXPECT_FALSE(old.expired());
  r.Advance(3000);
  EXPECT_TRUE(r.host.Called("HideOSD 0"));
  EXPECT_TRUE(old.expired());

  r.Key(memory::key::PaddleButton0Pulse);
  EXPECT_EQ(r.timers.Pending(), 1u);
  // Stop discards the pending release without running it, so the button stays pressed however far
  // the clock then moves.
  r.timers.Stop();
  EXPECT_EQ(r.timers.Pending(), 0u);
  r.Advance(1000);
  EXPECT_EQ(r.mm->IntGetPaddleButton(0, 0), 1u);  // dropped at exit, not run
}

// Both actions fall due in the same step. The first one throws, and the second must still run, so
// a failure has to be caught for each action and not around the whole batch.
TEST(KeyHandler, ATimerActionThatThrowsIsReported) {
  Rig r;
  int ran = 0;
  r.timers.After("a", 10, [] { throw std::runtime_error("boom"); });
  r.timers.After("b", 10, [&ran] { ran++; });
  r.Advance(1);
  EXPECT_EQ(ran, 1);
  EXPECT_NE(r.console.Log().find("timer action failed: boom"), std::string::npos);
}

}  // namespace
}  // namespace kestrodyn::frontend
