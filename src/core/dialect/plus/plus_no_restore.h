// @system.norestore{"1" or "0"}: 1 leaves the screen as a child interpreter left it when it ends, 0 brings the topmost
// parent's text screen back.
#pragma once

#include "core/dialect/plus/flag_switch.h"

namespace kestrodyn::plus {

class PlusNoRestore final : public FlagSwitch {
 public:
  PlusNoRestore() : FlagSwitch(&interfaces::Interpretable::SetSaveAndRestoreText, true) {}
};

}  // namespace kestrodyn::plus
