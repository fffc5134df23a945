// @system.nobreak{"1" or "0"}: 1 makes a running program ignore the break key, 0 lets it stop the program again.
#pragma once

#include "core/dialect/plus/flag_switch.h"

namespace kestrodyn::plus {

class PlusNoBreak final : public FlagSwitch {
 public:
  PlusNoBreak() : FlagSwitch(&interfaces::Interpretable::SetBreakable, true) {}
};

}  // namespace kestrodyn::plus
