// @system.ignoreaudio{"1" or "0"}: whether the slot's speaker stays unheard when the mouse enters the slot.
#pragma once

#include "core/dialect/plus/flag_switch.h"

namespace kestrodyn::plus {

class PlusNoAudio final : public FlagSwitch {
 public:
  PlusNoAudio() : FlagSwitch(&interfaces::Interpretable::SetIgnoreMyAudio, false) {}
};

}  // namespace kestrodyn::plus
