// @system.new{slot, line}: the slot's interpreter enabled and the line typed into it. Gives 1.
#pragma once

#include "core/dialect/plus/slot_line.h"

namespace kestrodyn::plus {

class PlusActivateSlot final : public SlotLine {
 public:
  PlusActivateSlot() : SlotLine(false) {}
};

}  // namespace kestrodyn::plus
