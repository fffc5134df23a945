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

// The slot's fixed cells are flat words of its area; the processor reads the
// two it tests before every instruction directly.
inline uint64_t CellWord(const memory::MemoryMap& mm, int slot, int offset) {
  return memory::Load(mm.Data[memory::MemoryMap::MEMBASE(slot) + offset]);
}
inline bool GetCPUBreak(const memory::MemoryMap& mm, int slot) {
  return CellWord(mm, slot, memory::cell::CPUBreak) != 0;
}
void ClearCPUBreak(memory::MemoryMap& mm, int slot);
bool LayerStateOn(memory::MemoryMap& mm, int slot);
bool SpecialBreakWaiting(memory::MemoryMap& mm, int slot);
inline bool HasSpecialBreak(memory::MemoryMap& mm, int slot) {
  return CellWord(mm, slot, memory::cell::KeyCount) != 0 && SpecialBreakWaiting(mm, slot);
}

}  // namespace kestrodyn::mos6502::machine
