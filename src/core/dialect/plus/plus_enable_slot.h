// @slot.enable{slot}: shows the slot. Gives 1.
#pragma once

#include "core/dialect/plus/slot_show.h"

namespace kestrodyn::plus {

class PlusEnableSlot final : public SlotShow {
 public:
  PlusEnableSlot() : SlotShow(1) {}
};

}  // namespace kestrodyn::plus
