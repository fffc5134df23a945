// The default controller map and its lookup.
#include "clientperipherals/control_map.h"

namespace kestrodyn::clientperipherals {

namespace {

using vantor::ControllerEvent;
using vantor::ControllerEventType;
using enum ControlAction;

// Each entry pairs an event pattern with an action, and the lookup walks the entries in order
// until the first match. A button must match in its index and in being pressed or released; an
// axis matches by index alone and passes its value on to the caller.
ControlEntry Pressed(int button, ControlAction a) {
  return {.Pattern = {.Type = ControllerEventType::Button, .Index = button, .Pressed = true}, .Action = a};
}

ControlEntry Released(int button, ControlAction a) {
  return {.Pattern = {.Type = ControllerEventType::Button, .Index = button, .Pressed = false}, .Action = a};
}

ControlEntry Axis(int axis, ControlAction a) {
  return {.Pattern = {.Type = ControllerEventType::Axis, .Index = axis}, .Action = a};
}

}  // namespace

// Several inputs may share an action: axes 0, 4 and 6 all move paddle 0, and axes 1, 3 and 7
// paddle 1. Buttons 10 to 13 act on release only.
ControlMapping MapB() {
  return {
      Pressed(0, PressPaddleButton0), Released(0, ReleasePaddleButton0), Pressed(1, PressPaddleButton1),
      Released(1, ReleasePaddleButton1), Released(11, IncreasePaddle1), Released(10, DecreasePaddle0),
      Released(13, DecreasePaddle1), Released(12, IncreasePaddle0), Axis(0, ModValuePaddle0),
      Axis(1, ModValuePaddle1), Axis(7, ModValuePaddle1), Pressed(5, GameAccept),
      Pressed(6, GameBack), Pressed(7, GameStart), Axis(3, ModValuePaddle1),
      Axis(4, ModValuePaddle0), Axis(6, ModValuePaddle0), Pressed(8, GameSelect),
      Pressed(9, GameStart), Released(8, GameSelect), Released(9, GameStart),
  };
}

const ControlMapping& ControlMap() {
  // Built at the first call and shared by later ones.
  static const ControlMapping map = MapB();
  return map;
}

std::pair<ControlAction, float> GetActionForEvent(const ControllerEvent& event) {
  for (const ControlEntry& e : ControlMap()) {
    if (e.Pattern.Type != event.Type || e.Pattern.Index != event.Index) continue;
    if (e.Pattern.Type == ControllerEventType::Button) {
      // Keeps looking, since the other edge may have its own entry: releasing button 0 passes over
      // the first entry and matches the second.
      if (e.Pattern.Pressed != event.Pressed) continue;
      return {e.Action, 0};
    }
    return {e.Action, event.Value};
  }
  return {None, 0};
}

}  // namespace kestrodyn::clientperipherals
