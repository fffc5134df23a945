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
// The processor the slot of mm has now, if any; none is made.
mos6502::Core6502* SlotCPU(const memory::MemoryMap& mm, int slot);

// Runs machine code from pc until the processor stops; blocks the caller.
mos6502::FEResponse Exec6502Code(interfaces::Interpretable& ent, int64_t a, int64_t x, int64_t y, int64_t pc,
                                 int64_t sr, int64_t sp, bool mlmode);
// Readies the processor to run from pc in the executor's slices.
void Exec6502CodeNB(interfaces::Interpretable& ent, int64_t a, int64_t x, int64_t y, int64_t pc, int64_t sr,
                    int64_t sp, bool mlmode);
// A call of addr (CALL, BRUN, USR, a JSR): true when a native firmware
// routine served it; otherwise, with passtocpu, the code runs on the processor.
bool DoCall(int64_t addr, interfaces::Interpretable& caller, bool passtocpu);

// How the machine-language monitor is opened on a caller.
enum class MonitorEntry { Break, BreakMemory, BreakInterrupt, IllegalOpcode, MemoryProtect, Manual };
using MonitorHook = std::function<void(interfaces::Interpretable& caller, MonitorEntry entry)>;
// Replaces the monitor for the openings; none (the default) opens the slot's Monitor.
void SetMonitorHook(MonitorHook hook);
// Lets code on the processor reach the native firmware entry points through DoCall.
void InstallROMCallout(mos6502::Core6502& cpu);

namespace detail {
// A new interpreter or memory map in the slot gets a new processor.
mos6502::Core6502& GetCPU(SlotAccess& s, mos6502::SlotInterpreter* owner);
}  // namespace detail

}  // namespace kestrodyn::apple2helpers
