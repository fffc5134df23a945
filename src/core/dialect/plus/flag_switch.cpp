// The interpreter flag switches.
#include "core/dialect/plus/flag_switch.h"

#include "core/dialect/plus/support.h"

namespace kestrodyn::plus {

// Takes the switch text from the stack, sets one interpreter flag through a member pointer, and
// pushes 1 whether or not the flag changed.
FlagSwitch::FlagSwitch(Setter set, bool invert) : set_(set), invert_(invert) {
  Name = "NOBREAK";
  Stack->Open = true;
}

Error FlagSwitch::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  const auto on = OnOff(Stack->Pop()->Content);
  // With invert_, "1" gives true != true, so false is set; "0" gives false != true, so true.
  if (interfaces::Interpretable* ent = GetEntity(); ent && on) (ent->*set_)(*on != invert_);
  PushNumber(*this, 1);
  return {};
}

}  // namespace kestrodyn::plus
