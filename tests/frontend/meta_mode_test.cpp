/*
 * Plays meta key sequences, a Shift+Control trigger followed by characters, into a Rig and checks
 * what they change. A trigger starts a sequence, accepted characters extend it, and it ends when
 * it is complete, when a character doesn't belong to it or when more than a second passes. A
 * complete sequence is noticed at the next CheckMetaMode, so the tests call that after the last
 * key. Results are read from the slots' held keys, the settings, the memory map, and the calls and
 * tones the fake host has recorded.
 */
#include "frontend/meta_mode.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "core/memory/key_codes.h"
#include "core/settings/settings.h"
#include "fakes.h"
#include "files/host.h"

namespace kestrodyn::frontend {
namespace {

using testing::Rig;

std::shared_ptr<types::LayerSpecMapped> Spec(memory::MemoryMap& mm, int slot, int i, const std::string& id,
                                             bool active) {
  // Places the spec in the slot's own memory, 256 further on for each i, so that several specs of
  // one slot start at different addresses: i = 1 starts at offset 0xBB06B.
  auto s = std::make_shared<types::LayerSpecMapped>(&mm, slot,
                                                    static_cast<int>(memory::MemoryMap::MEMBASE(slot)) + 0xBAF6B + 256 * i);
  s->SetID(id);
  s->SetActive(active);
  return s;
}

// One sequence and its expected effects. setup may be left null, but check is called in any case
// and has to be given. osd and out default to empty and are compared as well, so a case that lists
// neither also demands that nothing was shown on slot 0 or printed.
struct MetaCase {
  const char* name;
  int32_t trigger;
  std::u32string keys;
  std::function<void(Rig&)> setup = nullptr;
  std::function<void(Rig&)> check;
  std::vector<std::string> osd = {};  // what the selected slot's display showed
  std::string out = "";
};

TEST(MetaMode, Commands) {
  // The colour number is read with a leading 0 meaning octal. "12" gives Foreground + 12, "20"
  // wraps at 16 to Foreground + 4, and "08" can't be read, as 8 is no octal digit, and gives
  // Foreground + 0.
  const MetaCase cases[] = {
      {.name = "foreground 12", .trigger = memory::key::CtrlShift('F'), .keys = U"12",
       .check = [](Rig& r) { EXPECT_EQ(r.AllHold(), memory::key::Foreground + 12); }},
      {.name = "foreground 20 wraps", .trigger = memory::key::CtrlShift('F'), .keys = U"20",
       .check = [](Rig& r) { EXPECT_EQ(r.AllHold(), memory::key::Foreground + 4); }},
      {.name = "foreground 08 is unreadable octal", .trigger = memory::key::CtrlShift('F'), .keys = U"08",
       .check = [](Rig& r) { EXPECT_EQ(r.AllHold(), memory::key::Foreground + 0); }},
      {.name = "background 3", .trigger = memory::key::CtrlShift('B'), .keys = U"3",
       .check = [](Rig& r) {
         // One digit could still be followed by a second, so the sequence stays open until more
         // than 1000 ms have passed.
         r.Advance(1001);
         r.keys.Meta().CheckMetaMode();
         EXPECT_EQ(r.AllHold(), memory::key::Background + 3);
       }},
      {.name = "a character outside the set ends the sequence and is dropped", .trigger = memory::key::CtrlShift('L'), .keys = U"9",
       .check = [](Rig& r) {
         EXPECT_FALSE(r.keys.Meta().Active());
         // The slots get the trigger's own code; the 9 isn't passed on.
         EXPECT_EQ(r.AllHold(), memory::key::CtrlShift('L'));
       }},
      {.name = "a second trigger ends the first and is dropped", .trigger = memory::key::CtrlShift('F'), .keys = U"\U0000E072",
       .check = [](Rig& r) {
         EXPECT_FALSE(r.keys.Meta().Active());
         // The held key is still the first trigger; the second neither opens a sequence nor
         // reaches the slots.
         EXPECT_EQ(r.AllHold(), memory::key::CtrlShift('F'));
       }},
      {.name = "voxel depth", .trigger = memory::key::CtrlShift('D'), .keys = U"3",
       .setup = [](Rig&) { settings::DefaultFrameSkip = 1; settings::FrameSkip = 5; },
       .check = [](Rig& r) {
         EXPECT_EQ(r.mm->IntGetVoxelDepth(0), settings::VoxelDepth::X3);
         // setup put the skip at 5, so 1 shows that the change of depth went back to the default.
         EXPECT_EQ(settings::FrameSkip.load(), 1);
       },
       .osd = {"Voxel Depth: 3x"}},
      {.name = "render mode without a hi-res screen does nothing", .trigger = memory::key::CtrlShift('G'), .keys = U"2",
       .setup = [](Rig& r) { r.host.specs[0] = {Spec(*r.mm, 0, 0, "HGR1", false), Spec(*r.mm, 0, 1, "LOGR", true)}; },
       .check = [](Rig& r) {
         // HGR1 is present but not active, so LOGR is the mode found and the key has nothing to
         // set. In the next case an active OOSD ahead of HGR2 doesn't get in the way.
         EXPECT_EQ(r.keys.Meta().GetVideoMode(0), "LOGR");
         EXPECT_EQ(r.mm->IntGetHGRRender(0), settings::VideoMode::ColorDotMode);
       }},
      {.name = "render mode of a hi-res screen", .trigger = memory::key::CtrlShift('G'), .keys = U"5",
       .setup = [](Rig& r) { r.host.specs[0] = {Spec(*r.mm, 0, 0, "OOSD", true), Spec(*r.mm, 0, 1, "HGR2", true)}; },
       .check = [](Rig& r) { EXPECT_EQ(r.mm->IntGetHGRRender(0), settings::VideoMode::MonoVoxels); },
       .osd = {"Video: Mono Voxels"}},
      {.name = "render mode of a double hi-res screen", .trigger = memory::key::CtrlShift('G'), .keys = U"3",
       .setup = [](Rig& r) { r.host.specs[0] = {Spec(*r.mm, 0, 0, "DHR1", true)}; },
       .check = [](Rig& r) { EXPECT_EQ(r.mm->IntGetDHGRRender(0), settings::VideoMode::ColorRaster); },
       .osd = {"Video: Color Raster"}},
      {.name = "tint", .trigger = memory::key::CtrlShift('T'), .keys = U"4",
       .check = [](Rig& r) { EXPECT_EQ(r.mm->IntGetVideoTint(0), settings::VideoPaletteTint::Amber); },
       .osd = {"Color Mode: Amber"}},
      {.name = "joystick axes swap on the camera slot", .trigger = memory::key::CtrlShift('J'), .keys = U"2",
       .setup = [](Rig& r) { r.sel.SelectedCamera = 3; },
       .check = [](Rig& r) {
         // The swap goes to slot 3, the selected camera, while its message appears on slot 0.
         EXPECT_EQ(r.mm->GetPaddleMap(3), (std::map<int, int>{{0, 1}, {1, 0}}));
       },
       .osd = {"Joystick Axis: Switch X/Y"}},
      {.name = "mouse as D-pad", .trigger = memory::key::CtrlShift('M'), .keys = U"2",
       .check = [](Rig& r) {
         EXPECT_TRUE(settings::MousePad);
         EXPECT_TRUE(settings::MouseAsJoystick);
         EXPECT_TRUE(r.host.Called("CenterPAD"));
       },
       .osd = {"Mouse Mode: D-Pad"}},
      {.name = "mouse off", .trigger = memory::key::CtrlShift('M'), .keys = U"3",
       .check = [](Rig&) { EXPECT_FALSE(settings::MousePad || settings::MouseAsJoystick); },
       .osd = {"Mouse Mode: Off"}},
      {.name = "aspect", .trigger = memory::key::CtrlShift('P'), .keys = U"3",
       .check = [](Rig& r) { EXPECT_TRUE(r.host.Called("SetSlotAspect 0 1.000000")); },
       .osd = {"Aspect: 1"}},
      {.name = "aspect while perspective changes are off", .trigger = memory::key::CtrlShift('P'), .keys = U"2",
       .setup = [](Rig&) { settings::AllowPerspectiveChanges = false; },
       .check = [](Rig& r) { EXPECT_TRUE(r.host.calls.empty()); }},
      {.name = "live recording, lower case", .trigger = memory::key::CtrlShift('R'), .keys = U"w",
       .check = [](Rig& r) {
         EXPECT_EQ(r.host.Scripted(0).calls, (std::vector<std::string>{"StopRecording", "StartRecording()"}));
       }},
      {.name = "recording toggle", .trigger = memory::key::CtrlShift('R'), .keys = U"R",
       .check = [](Rig& r) {
         EXPECT_EQ(r.host.Scripted(0).calls, (std::vector<std::string>{"StopRecording", "RecordToggle"}));
       }},
      {.name = "live blocks to disk", .trigger = memory::key::CtrlShift('R'), .keys = U"s",
       .setup = [](Rig& r) { r.host.Scripted(0).blocks = {{1}, {2}}; },
       .check = [](Rig& r) {
         EXPECT_EQ(r.host.Scripted(0).calls, (std::vector<std::string>{"GetLiveBlocks", "WriteBlocks(2)"}));
       }},
      {.name = "resume with the live blocks", .trigger = memory::key::CtrlShift('R'), .keys = U"B",
       .setup = [](Rig& r) { r.host.Scripted(0).blocks = {{1}}; },
       .check = [](Rig& r) {
         // The recorder is stopped first, then its blocks are fetched and handed to the new
         // recording. Writing them to disk, as in the case before, needs no stop.
         EXPECT_EQ(r.host.Scripted(0).calls,
                   (std::vector<std::string>{"StopRecording", "GetLiveBlocks", "StartRecordingWithBlocks(1)"}));
       }},
      {.name = "live blocks without a recorder", .trigger = memory::key::CtrlShift('R'), .keys = U"S",
       .setup = [](Rig& r) { r.host.recorder = false; },
       .check = [](Rig& r) { EXPECT_TRUE(r.host.Scripted(0).calls.empty()); },
       .osd = {"No live recording"},
       .out = "No live recording\n"},
      {.name = "stop recording", .trigger = memory::key::CtrlShift('R'), .keys = U" ",
       .check = [](Rig& r) { EXPECT_EQ(r.host.Scripted(0).calls, std::vector<std::string>{"StopRecording"}); }},
      {.name = "end remote sessions", .trigger = memory::key::CtrlShift('N'), .keys = U"\x1B",
       .check = [](Rig& r) {
         EXPECT_TRUE(r.host.Called("EndRemotes"));
         EXPECT_TRUE(r.host.Called("ResetLayers 9"));
         EXPECT_FALSE(r.host.Called("ResetLayers 0"));
       }},
      {.name = "restore with no save", .trigger = memory::key::CtrlShift('L'), .keys = U"4",
       .setup = [](Rig&) { settings::PureBootVolume[0].Set("local:/nowhere/none at all.dsk"); },
       .check = [](Rig& r) { EXPECT_FALSE(r.mm->IntGetSlotRestart(0)); },
       .osd = {"No saved state 4"},
       .out = "No save in slot\n"},
  };
  for (const MetaCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new Rig for each case keeps the recorded calls, held keys and console text of one case out
    // of the next.
    Rig r;
    if (c.setup) c.setup(r);
    r.Key(c.trigger);
    for (char32_t k : c.keys) r.Key(static_cast<int32_t>(k));
    r.keys.Meta().CheckMetaMode();
    c.check(r);
    EXPECT_FALSE(r.keys.Meta().Active());
    std::vector<std::string> osd;
    // Keeps the messages of slot 0; substr(6) cuts off the six characters of the prefix.
    for (const std::string& call : r.host.calls)
      if (call.starts_with("OSD 0 ")) osd.push_back(call.substr(6));
    EXPECT_EQ(osd, c.osd);
    EXPECT_EQ(r.console.Output(), c.out);
  }
}

TEST(MetaMode, TonesMarkTheStartEveryCharacterAndTheEnd) {
  Rig r;
  r.Key(memory::key::CtrlShift('F'));
  r.Type(U"12");
  EXPECT_TRUE(r.keys.Meta().Active());  // complete, noticed at the next check
  r.keys.Meta().CheckMetaMode();
  // Start tone, one tone for each of the two digits, end tone. The end tone comes from the check,
  // as the sequence is still active before it.
  EXPECT_EQ(r.host.tones, (std::vector<std::string>{"967/33", "768/16", "768/16", "488/33"}));
}

TEST(MetaMode, APauseOfASecondEndsTheSequence) {
  Rig r;
  r.Key(memory::key::CtrlShift('F'));
  r.Key('5');
  // Exactly 1000 ms is still in time; one millisecond more ends the sequence, and the single digit
  // counts as colour 5.
  r.Advance(1000);
  r.keys.Meta().CheckMetaMode();
  EXPECT_TRUE(r.keys.Meta().Active());
  r.Advance(1);
  r.keys.Meta().CheckMetaMode();
  EXPECT_EQ(r.AllHold(), memory::key::Foreground + 5);

  // A trigger left alone puts its own code into every slot.
  r.Key(memory::key::CtrlShift('S'));
  r.Advance(1001);
  r.Key('3');  // too late: the sequence ends first and the key is dropped
  EXPECT_EQ(r.AllHold(), memory::key::CtrlShift('S'));
  EXPECT_FALSE(r.keys.Meta().Active());
}

// After the save or restore keys, a digit that names no save place sounds the error tone after the end tone;
// another key, or a digit after another trigger, ends the sequence as before.
TEST(MetaMode, ADigitThatIsNoSavePlaceSoundsTheErrorTone) {
  // A rejected key has no 768/16 tone of its own, so the end tone follows the start tone directly.
  // 200/200 is added for a digit after S or L; 3 after J is a digit too, but J has no save places.
  const struct {
    const char* name;
    int32_t trigger;
    char32_t key;
    std::vector<std::string> tones;
  } cases[] = {
      {"save, 9", memory::key::CtrlShift('S'), U'9', {"967/33", "488/33", "200/200"}},
      {"save, 0", memory::key::CtrlShift('S'), U'0', {"967/33", "488/33", "200/200"}},
      {"restore, 9", memory::key::CtrlShift('L'), U'9', {"967/33", "488/33", "200/200"}},
      {"restore, 0", memory::key::CtrlShift('L'), U'0', {"967/33", "488/33", "200/200"}},
      {"save, a letter", memory::key::CtrlShift('S'), U'x', {"967/33", "488/33"}},
      {"a digit out of another trigger's set", memory::key::CtrlShift('J'), U'3', {"967/33", "488/33"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    r.Key(c.trigger);
    r.Key(static_cast<int32_t>(c.key));
    EXPECT_FALSE(r.keys.Meta().Active());
    EXPECT_EQ(r.host.tones, c.tones);
  }
}

TEST(MetaMode, DisabledMetaModeSendsTheTriggerToTheSelectedSlotOnly) {
  Rig r;
  settings::DisableMetaMode = true;
  r.sel.SelectedIndex = 2;
  r.Key(memory::key::CtrlShift('F'));
  EXPECT_FALSE(r.keys.Meta().Active());
  EXPECT_TRUE(r.host.tones.empty());
  // 0xE076 is the code of Shift+Control+F itself. It lands in the selected slot as a plain key,
  // with no sequence started.
  EXPECT_EQ(r.Held(2), 0xE076u);
  EXPECT_EQ(r.Held(0), 0u);
}

TEST(MetaMode, SaveStatePathsFollowTheBootedDisk) {
  const std::string home = files::GetUserDirectory("Kestrodyn");
  // The place number counts from 1 and the file name from 0, so 3 gives kestrodyn2.frz. The folder
  // is the disk's file name with each blank, bracket and dot turned into one underscore, which is
  // why " (" becomes two. No disk, or a path that ends in a slash, gives nodisk.
  EXPECT_EQ(SaveStatePath("", 3), home + "/Saves/nodisk/kestrodyn2.frz");
  EXPECT_EQ(SaveStatePath("local:/games/Lode Runner (1983) [a].dsk", 1),
            home + "/Saves/Lode_Runner__1983___a__dsk/kestrodyn0.frz");
  EXPECT_EQ(SaveStatePath("local:/games/", 8), home + "/Saves/nodisk/kestrodyn7.frz");
}

}  // namespace
}  // namespace kestrodyn::frontend
