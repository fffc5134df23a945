// The effect of each controller action, and the D-pad's paddle steering.
#include "clientperipherals/controller_input.h"

#include <algorithm>

#include "clientperipherals/control_map.h"
#include "clientperipherals/paddles.h"
#include "core/memory/memory_map.h"
#include "core/settings/settings.h"

namespace kestrodyn::clientperipherals {

namespace {

// Paddle units moved by one Decrease or Increase event, on the 0-255 scale.
constexpr int kNudge = 8;
constexpr int kPadStep = 32;
// Keyboard latch values: the key with the high bit set.
constexpr uint64_t kLatchEscape = 0x9B;
constexpr uint64_t kLatchReturn = 0x8D;
constexpr int kKeyboardLatch = 0xC000;

// A dir of 0 recentres at once, whatever last was. Otherwise the result is one step from last,
// held in range: from 127 with dir 1 the frames give 159, 191, 223, 255 and stay there; with dir
// -1 they give 95, 63, 31, 0.
int Steer(int last, int dir) { return dir == 0 ? 127 : std::clamp(last + kPadStep * dir, 0, 255); }

}  // namespace

void ControllerInput::processControllerEvents(std::vector<vantor::Controller>& controllers) {
  for (vantor::Controller& c : controllers)
    for (const vantor::ControllerEvent& e : c.GetEvents()) HandleEvent(e);
}

void ControllerInput::HandleEvent(const vantor::ControllerEvent& event) {
  using enum ControlAction;
  const auto [action, v] = GetActionForEvent(event);
  // The paddle number is the action's distance from the first of its group, so the enum must keep
  // each group of four consecutive and in order.
  const int a = static_cast<int>(action);
  switch (action) {
    // Buttons 0 and 1 also send a key code on the press; their release below writes the paddle
    // button only.
    case PressPaddleButton0:
      Key(memory::key::PadButtonFirst);
      SendPaddleButton(mm_, 0, true);
      break;
    case PressPaddleButton1:
      Key(memory::key::PadButtonSecond);
      SendPaddleButton(mm_, 1, true);
      break;
    case PressPaddleButton2:
    case PressPaddleButton3:
      SendPaddleButton(mm_, a - static_cast<int>(PressPaddleButton0), true);
      break;
    case ReleasePaddleButton0:
    case ReleasePaddleButton1:
    case ReleasePaddleButton2:
    case ReleasePaddleButton3:
      SendPaddleButton(mm_, a - static_cast<int>(ReleasePaddleButton0), false);
      break;
    case DecreasePaddle0:
    case DecreasePaddle1:
    case DecreasePaddle2:
    case DecreasePaddle3:
      SendPaddleModify(mm_, a - static_cast<int>(DecreasePaddle0), -kNudge);
      break;
    case IncreasePaddle0:
    case IncreasePaddle1:
    case IncreasePaddle2:
    case IncreasePaddle3:
      SendPaddleModify(mm_, a - static_cast<int>(IncreasePaddle0), kNudge);
      break;
    // Only a full deflection sends a key code, but the paddle follows each event: 0.5 sends no key
    // and writes 190.
    case ModValuePaddle0:
      if (v <= -1) {
        Key(memory::key::PadStickLeft);
      } else if (v >= 1) {
        Key(memory::key::PadStickRight);
      }
      SendPaddleValue(mm_, 0, v);
      break;
    // Unlike axis 0, anything short of an end sends both centred codes, even while the paddle
    // itself stands off centre.
    case ModValuePaddle1:
      if (v <= -1) {
        Key(memory::key::PadStickUp);
      } else if (v >= 1) {
        Key(memory::key::PadStickDown);
      } else {
        Key(memory::key::PadStickCentred);
        Key(memory::key::PadStickCentredToo);
      }
      SendPaddleValue(mm_, 1, v);
      break;
    case ModValuePaddle2:
    case ModValuePaddle3:
      SendPaddleValue(mm_, a - static_cast<int>(ModValuePaddle0), v);
      break;
    // The one action that passes a release on to the key handler; the other Key calls use the
    // default press.
    case GameSelect:
      Key(memory::key::PadButtonThird, event.Pressed ? vantor::kPress : vantor::kRelease);
      break;
    case GameBack:
      mm_.WriteInterpreterMemory(0, kKeyboardLatch, kLatchEscape);
      break;
    case GameAccept:
      mm_.WriteInterpreterMemory(0, kKeyboardLatch, kLatchReturn);
      break;
    case None:
    case ValuePaddle0:
    case ValuePaddle1:
    case ValuePaddle2:
    case ValuePaddle3:
    case GameStart:
      break;
  }
}

void ControllerInput::CheckDPAD(std::pair<int, int> pad) {
  // Both settings must be on. Returning here keeps lastP0 and lastP1, so steering later resumes
  // from them.
  if (!settings::MouseAsJoystick.load(std::memory_order_relaxed) || !settings::MousePad.load(std::memory_order_relaxed))
    return;
  const int p0 = Steer(lastP0, pad.first);
  const int p1 = Steer(lastP1, pad.second);
  for (int s = 0; s < memory::kSlots; ++s) {
    mm_.IntSetPaddleValue(s, 0, static_cast<uint64_t>(p0));
    mm_.IntSetPaddleValue(s, 1, static_cast<uint64_t>(p1));
  }
  // The clamped values are kept, so holding a direction at an end builds up no excess and a
  // reversal moves the paddle on the next frame.
  lastP0 = p0;
  lastP1 = p1;
}

}  // namespace kestrodyn::clientperipherals
