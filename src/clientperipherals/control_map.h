// The process-wide controller map: a controller event pattern (button pressed or released, or an
// axis) gives one action. Every controller maps alike; the map is filled once and never changes.
//
//   auto [action, v] = GetActionForEvent(event);   // (None, 0) when nothing maps it
#pragma once

#include <utility>
#include <vector>

#include "clientperipherals/control_action.h"
#include "vantor/controller.h"

namespace kestrodyn::clientperipherals {

struct ControlEntry {
  vantor::ControllerEvent Pattern;  // Type, Index and, for buttons, Pressed; ID is not compared
  ControlAction Action = ControlAction::None;
};

using ControlMapping = std::vector<ControlEntry>;

// The default map; ControlMap holds it from first use on.
ControlMapping MapB();
const ControlMapping& ControlMap();

// A button answers (action, 0); an axis answers (action, the event's value).
std::pair<ControlAction, float> GetActionForEvent(const vantor::ControllerEvent& event);

}  // namespace kestrodyn::clientperipherals
