/*
 * Follows a game controller's readings to their effects. A changed reading becomes an event, the
 * control map turns it into an action with a value, and the action then alters a paddle in every
 * slot, types into slot 0 or sends a key code to the sink. The D-pad takes a separate path through
 * CheckDPAD, which steps the paddles once per call and depends on two global settings. The memory
 * map is shared by the tests, so those that check paddles zero them first.
 */
#include "clientperipherals/controller_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include "clientperipherals/control_map.h"
#include "clientperipherals/paddles.h"
#include "core/memory/key_codes.h"
#include "core/memory/memory_map.h"
#include "core/settings/settings.h"
#include "vantor/fake_joysticks.h"

namespace kestrodyn::clientperipherals {
namespace {

namespace key = memory::key;
using vantor::ControllerEvent;
using vantor::ControllerEventType;
using enum ControlAction;

// Built on first use and kept until the program ends, so whatever one test writes is still there
// for the next.
memory::MemoryMap& Map() {
  static std::unique_ptr<memory::MemoryMap> mm = memory::NewMemoryMap();
  return *mm;
}

struct KeyEvent {
  int32_t code;
  vantor::Action action;
  bool operator==(const KeyEvent&) const = default;
};

// Keeps key events in order of arrival and fails the test if one comes with a modifier. The list
// grows until the caller clears it.
class RecordingKeys final : public KeyEventSink {
 public:
  void OnKeyEvent(int32_t code, vantor::ModifierKey mod, vantor::Action action) override {
    EXPECT_EQ(mod, 0);
    got.push_back({code, action});
  }
  std::vector<KeyEvent> got;
};

// Checks value and button together, so an action meant for one of them that disturbs the other is
// caught as well.
void ExpectAllSlots(int paddle, uint64_t value, uint64_t button, const char* what) {
  for (int s = 0; s < memory::kSlots; ++s) {
    EXPECT_EQ(Map().IntGetPaddleValue(s, paddle), value) << what << ", slot " << s;
    EXPECT_EQ(Map().IntGetPaddleButton(s, paddle), button) << what << ", slot " << s;
  }
}

void ResetPaddles() {
  for (int s = 0; s < memory::kSlots; ++s)
    for (int p = 0; p < 4; ++p) {
      Map().IntSetPaddleValue(s, p, 0);
      Map().IntSetPaddleButton(s, p, 0);
    }
}

TEST(ControlAction, Names) {
  // Valid numbers run from 1 to 29 and None is 1, so a zeroed action reads as Unknown and not as
  // None. The rows 0, 30 and -1 lie just outside the range.
  const std::tuple<int, const char*> cases[] = {
      {1, "None"},           {2, "PressPaddleButton0"}, {9, "ReleasePaddleButton3"}, {13, "DecreasePaddle3"},
      {14, "IncreasePaddle0"}, {18, "ValuePaddle0"},    {25, "ModValuePaddle3"},      {26, "GameStart"},
      {29, "GameAccept"},    {0, "Unknown"},            {30, "Unknown"},              {-1, "Unknown"},
  };
  for (const auto& [v, name] : cases) EXPECT_EQ(String(static_cast<ControlAction>(v)), name) << v;
}

TEST(ControlMap, DefaultEntriesAnswerOnceWhateverTheController) {
  const ControlMapping& map = ControlMap();
  ASSERT_EQ(map.size(), 21u);
  std::set<std::tuple<int, int, bool>> patterns;
  for (const ControlEntry& e : map)
    patterns.insert({static_cast<int>(e.Pattern.Type), e.Pattern.Index, e.Pattern.Pressed});
  // A set drops duplicates, so equal sizes prove that no two entries share type, index and pressed
  // state.
  EXPECT_EQ(patterns.size(), map.size());

  struct Case {
    ControllerEvent event;
    ControlAction want;
    float wantValue = 0;
  };
  // Button events must give the value 0 even when the event carries one, as the GameStart row with
  // 0.5 shows, while axis events pass theirs through. The row with ID 7 shows that the
  // controller's number plays no part. Button 10 answers None when pressed and acts when released.
  const Case cases[] = {
      {.event = {.Type = ControllerEventType::Button, .Index = 0, .Pressed = true}, .want = PressPaddleButton0},
      {.event = {.Type = ControllerEventType::Button, .ID = 7, .Index = 0}, .want = ReleasePaddleButton0},
      {.event = {.Type = ControllerEventType::Button, .Index = 3, .Pressed = true}, .want = None},
      {.event = {.Type = ControllerEventType::Button, .Index = 10, .Pressed = true}, .want = None},
      {.event = {.Type = ControllerEventType::Button, .Index = 10}, .want = DecreasePaddle0},
      {.event = {.Type = ControllerEventType::Button, .Index = 11}, .want = IncreasePaddle1},
      {.event = {.Type = ControllerEventType::Button, .Index = 8}, .want = GameSelect},
      {.event = {.Type = ControllerEventType::Button, .Index = 7, .Value = 0.5f, .Pressed = true}, .want = GameStart},
      {.event = {.Type = ControllerEventType::Axis, .Index = 7, .Value = 0.5f}, .want = ModValuePaddle1, .wantValue = 0.5f},
      {.event = {.Type = ControllerEventType::Axis, .Index = 6, .Value = -1}, .want = ModValuePaddle0, .wantValue = -1},
      {.event = {.Type = ControllerEventType::Axis, .Index = 2, .Value = 1}, .want = None},
      // An axis pattern matches whatever Pressed says.
      {.event = {.Type = ControllerEventType::Axis, .Index = 0, .Value = 0.25f, .Pressed = true},
       .want = ModValuePaddle0,
       .wantValue = 0.25f},
  };
  for (const Case& c : cases) {
    const auto [action, v] = GetActionForEvent(c.event);
    EXPECT_EQ(action, c.want) << "type " << static_cast<int>(c.event.Type) << " index " << c.event.Index;
    EXPECT_EQ(v, c.wantValue) << "type " << static_cast<int>(c.event.Type) << " index " << c.event.Index;
  }
}

TEST(Paddles, ModifyClampsAndValueScalesTheAxis) {
  ResetPaddles();
  Map().IntSetPaddleValue(3, 0, 5);
  // Slot 3 would go to 5 - 8 = -3; the result must stop at 0 and not wrap round to a huge unsigned
  // value.
  SendPaddleModify(Map(), 0, -8);
  EXPECT_EQ(Map().IntGetPaddleValue(3, 0), 0u);
  for (int s = 0; s < memory::kSlots; ++s) Map().IntSetPaddleValue(s, 2, 250);
  SendPaddleModify(Map(), 2, 8);
  ExpectAllSlots(2, 255, 0, "250 + 8");

  // Expected values are (f + 1) * 127 with the fraction dropped and f held to -1..1: 0.2 gives
  // 152.4, stored as 152, and -0.5 gives 63.5, stored as 63. An axis thus ends at 254, although a
  // nudge can reach 255. NaN counts as centred.
  const std::tuple<float, uint64_t> values[] = {{-1, 0}, {1, 254}, {0, 127}, {0.2f, 152}, {-0.5f, 63},
                                                {-3, 0}, {7, 254}, {NAN, 127}, {INFINITY, 254}};
  for (const auto& [f, want] : values) {
    SendPaddleValue(Map(), 1, f);
    ExpectAllSlots(1, want, 0, "axis");
  }
  SendPaddleButton(Map(), 3, true);
  ExpectAllSlots(3, 0, 1, "button 3");
}

class ControllerInputTest : public ::testing::Test {
 protected:
  ControllerInputTest() : in(Map(), keys) {
    ResetPaddles();
    // Fourteen buttons and eight axes cover the highest indexes the tests use, 13 and 7. The pad
    // must be in place before the controllers are enumerated.
    src.pads[1] = {.buttons = std::vector<uint8_t>(14), .axes = std::vector<float>(8)};
    controllers = vantor::EnumerateControllers(src);
    in.processControllerEvents(controllers);  // learns the resting state
  }
  // Sets one reading, polls, and returns the key events it sent.
  std::vector<KeyEvent> Button(int i, bool down) {
    src.pads[1].buttons[static_cast<size_t>(i)] = down ? 1 : 0;
    return Poll();
  }
  std::vector<KeyEvent> Axis(int i, float v) {
    src.pads[1].axes[static_cast<size_t>(i)] = v;
    return Poll();
  }
  std::vector<KeyEvent> Poll() {
    // Cleared first, so the result holds the events of this poll alone.
    keys.got.clear();
    in.processControllerEvents(controllers);
    return keys.got;
  }

  vantor::testing::FakeJoysticks src;
  std::vector<vantor::Controller> controllers;
  RecordingKeys keys;
  // Declared after keys, so the sink it was given is built before it and outlives it.
  ControllerInput in;
};

using Keys = std::vector<KeyEvent>;

TEST_F(ControllerInputTest, ButtonsPressPaddleButtonsAndSendTheirCodes) {
  EXPECT_EQ(Button(0, true), Keys({{key::PadButtonFirst, vantor::kPress}}));
  ExpectAllSlots(0, 0, 1, "button 0 pressed");
  // For a paddle button only the press sends a code; the release just clears the button in the
  // slots. Button 8 further down sends both.
  EXPECT_EQ(Button(0, false), Keys{});
  ExpectAllSlots(0, 0, 0, "button 0 released");
  EXPECT_EQ(Button(1, true), Keys({{key::PadButtonSecond, vantor::kPress}}));
  ExpectAllSlots(1, 0, 1, "button 1 pressed");
  EXPECT_EQ(Button(3, true), Keys{});  // unmapped
  ExpectAllSlots(3, 0, 0, "button 3");

  EXPECT_EQ(Button(8, true), Keys({{key::PadButtonThird, vantor::kPress}}));
  EXPECT_EQ(Button(8, false), Keys({{key::PadButtonThird, vantor::kRelease}}));
  EXPECT_EQ(Button(9, true), Keys{});  // game start does nothing

  // Buttons 10 to 13 nudge on release.
  Button(12, true);
  Button(12, false);
  ExpectAllSlots(0, 8, 0, "button 12");
  Button(13, true);
  Button(13, false);
  // Button 1 was never released, so paddle 1 still reads as pressed, and its value was already 0
  // and cannot be nudged lower.
  ExpectAllSlots(1, 0, 1, "button 13 at 0");
}

TEST_F(ControllerInputTest, AxesSteerPaddlesAndSendTheEndCodes) {
  EXPECT_EQ(Axis(1, -1.0f), Keys({{key::PadStickUp, vantor::kPress}}));
  ExpectAllSlots(1, 0, 0, "axis 1 at -1");
  // Coming back from the end sends two codes in one poll, and their order is part of the check.
  EXPECT_EQ(Axis(1, -0.5f), Keys({{key::PadStickCentred, vantor::kPress}, {key::PadStickCentredToo, vantor::kPress}}));
  ExpectAllSlots(1, 63, 0, "axis 1 at -0.5");
  // Axis 7 steers the same paddle as axis 1. Axis 1 still stands at -0.5, but an unchanged reading
  // sends nothing, so the paddle follows axis 7.
  EXPECT_EQ(Axis(7, 1.0f), Keys({{key::PadStickDown, vantor::kPress}}));
  ExpectAllSlots(1, 254, 0, "axis 7 at 1");

  EXPECT_EQ(Axis(0, 0.2f), Keys{});
  ExpectAllSlots(0, 152, 0, "axis 0 at 0.2");
  EXPECT_EQ(Axis(4, -1.0f), Keys({{key::PadStickLeft, vantor::kPress}}));
  EXPECT_EQ(Axis(6, 1.0f), Keys({{key::PadStickRight, vantor::kPress}}));
  ExpectAllSlots(0, 254, 0, "axis 6 at 1");
  EXPECT_EQ(Axis(2, 1.0f), Keys{});  // unmapped
}

TEST_F(ControllerInputTest, BackAndAcceptTypeIntoSlotZeroOnly) {
  Map().WriteInterpreterMemorySilent(0, 0xC000, 0);
  // A marker different from slot 0's start value, so a write that strayed into slot 1 would show.
  Map().WriteInterpreterMemorySilent(1, 0xC000, 0x11);
  Button(6, true);
  EXPECT_EQ(Map().ReadInterpreterMemorySilent(0, 0xC000), 0x9Bu);
  EXPECT_EQ(Map().ReadInterpreterMemorySilent(1, 0xC000), 0x11u);
  Button(5, true);
  EXPECT_EQ(Map().ReadInterpreterMemorySilent(0, 0xC000), 0x8Du);
}

TEST_F(ControllerInputTest, DPadRunsThePaddlesBy32AndCentresAtOnce) {
  // Both settings must be on for the D-pad to move paddles; the end of the test turns each off in
  // turn.
  settings::MouseAsJoystick = true;
  settings::MousePad = true;
  in.CheckDPAD({0, 0});
  ExpectAllSlots(0, 127, 0, "centred");
  // From the centre, 127 + 32 = 159, then 191, 223 and 255, where the fifth step is held.
  const uint64_t want[] = {159, 191, 223, 255, 255};
  for (uint64_t w : want) {
    in.CheckDPAD({1, -1});
    ExpectAllSlots(0, w, 0, "right");
  }
  // Five steps of 32 make 160, more than the 127 between centre and zero, so paddle 1 ends held at
  // 0.
  ExpectAllSlots(1, 0, 0, "up");
  // Letting go sideways centres paddle 0 in a single call, while the direction still held keeps
  // paddle 1 at 0.
  in.CheckDPAD({0, -1});
  ExpectAllSlots(0, 127, 0, "centred again");
  EXPECT_EQ(in.lastP0, 127);
  EXPECT_EQ(in.lastP1, 0);

  // Joystick mode: the D-pad writes nothing.
  settings::MousePad = false;
  // With the D-pad active this call would step paddle 0 to 159, so an unchanged 127 shows that
  // nothing was written.
  in.CheckDPAD({1, 1});
  ExpectAllSlots(0, 127, 0, "joystick mode");
  settings::MousePad = true;
  settings::MouseAsJoystick = false;
  in.CheckDPAD({1, 1});
  ExpectAllSlots(0, 127, 0, "mouse off");
  // The settings are global and outlive the test. This one has to stay on, because the next test
  // switches on MousePad alone.
  settings::MouseAsJoystick = true;
  settings::MousePad = false;
}

TEST(ControllerInput, FirstDPadFrameStartsFromZero) {
  ResetPaddles();
  RecordingKeys keys;
  ControllerInput in(Map(), keys);
  settings::MousePad = true;
  // A new object remembers 0 for its last paddle value, not the centre, so one step right gives 0
  // + 32 = 32 and not 159.
  in.CheckDPAD({1, 0});
  settings::MousePad = false;
  ExpectAllSlots(0, 32, 0, "first frame");
}

}  // namespace
}  // namespace kestrodyn::clientperipherals
