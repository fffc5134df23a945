// The per-slot processor table and the machine-code calls: running 6502 code for an interpreter, and DoCall with
// its native firmware entry points.
#pragma once

#include <cstdint>
#include <functional>

#include "core/hardware/apple2helpers/slot_access.h"
#include "mos6502/core6502.h"

namespace kestrodyn::interfaces {
class Interpretable;
}

namespace kestrodyn::apple2helpers {

// The slot's processor, made on first use with the page-three and DOS vectors
// planted (unless the slot boots a real disk). The interpreter is the
// processor's memory owner and must be a mos6502::SlotInterpreter.
mos6502::Core6502& GetCPU(interfaces::Interpretable& ent);
// A fresh processor for the slot.
void TrashCPU(interfaces::Interpretable& ent);

namespace detail {
// A new interpreter or memory map in the slot gets a new processor.
mos6502::Core6502& GetCPU(SlotAccess& s, mos6502::SlotInterpreter* owner);
}  // namespace detail

}  // namespace kestrodyn::apple2helpers
