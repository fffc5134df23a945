// @slot.exec{slot, line}: as @system.new, after letting the slot's interpreter run again. Gives 1.
#pragma once

#include "core/dialect/plus/slot_line.h"

namespace kestrodyn::plus {

class PlusSlotDo final : public SlotLine {
 public:
  PlusSlotDo() : SlotLine(true) {}
};

}  // namespace kestrodyn::plus
