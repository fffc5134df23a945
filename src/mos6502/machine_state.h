#pragma once

// The process-wide settings and slot cells that the processor consults.
// Kept here in one place so the processor reads each through one call.

#include <atomic>
#include <cstdint>

#include "core/memory/cells.h"
#include "core/memory/memory_map.h"

namespace kestrodyn::mos6502::machine {

bool PBState(int slot);
bool RealTimeBasicMode();
bool IsRemInt();
bool UserCanChangeSpeed();
void SetMuteCPU(bool on);
// Setters of the stand-in settings, for tests.
void SetPBState(int slot, bool on);
void SetUserCanChangeSpeed(bool on);
bool MuteCPU();

bool GetCPUBreak(memory::MemoryMap& mm, int slot);
void ClearCPUBreak(memory::MemoryMap& mm, int slot);
bool LayerStateOn(memory::MemoryMap& mm, int slot);
bool HasSpecialBreak(memory::MemoryMap& mm, int slot);

}  // namespace kestrodyn::mos6502::machine
