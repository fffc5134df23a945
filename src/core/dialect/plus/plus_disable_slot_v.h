// @slot.disable{slot}: hides the slot. Gives 1.
#pragma once

#include "core/dialect/plus/slot_show.h"

namespace kestrodyn::plus {

class PlusDisableSlotV final : public SlotShow {
 public:
  PlusDisableSlotV() : SlotShow(0) {}
};

}  // namespace kestrodyn::plus
