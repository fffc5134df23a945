#pragma once

// The settings and slot cells that the processor consults.

#include <atomic>
#include <cstdint>

#include "core/memory/cells.h"
#include "core/memory/memory_map.h"
#include "core/settings/settings.h"

namespace kestrodyn::mos6502::machine {

inline bool PBState(int slot) { return settings::PBState[slot % memory::kSlots].load(std::memory_order_relaxed); }

// The slot's fixed cells are flat words of its area; the processor reads the
// two it tests before every instruction directly.
// The slot is the core's own, already 0-9.
inline uint64_t CellWord(const memory::MemoryMap& mm, int slot, int offset) {
  return memory::Load(mm.Data[(int64_t{slot} << 20) + offset]);
}
inline bool GetCPUBreak(const memory::MemoryMap& mm, int slot) {
  return CellWord(mm, slot, memory::cell::CPUBreak) != 0;
}
inline void ClearCPUBreak(memory::MemoryMap& mm, int slot) { mm.IntSetCPUBreak(slot, false); }
inline bool LayerStateOn(memory::MemoryMap& mm, int slot) { return mm.IntGetLayerState(slot) != 0; }
// Tested before every instruction: the common case, no key waiting in the
// buffer the slot's input reaches, is answered from the count word alone.
inline bool HasSpecialBreak(memory::MemoryMap& mm, int slot) {
  int target = mm.GetKeyIndex(slot);
  if (target < 0) target = slot;
  if (static_cast<unsigned>(target) >= memory::kSlots || CellWord(mm, target, memory::cell::KeyCount) == 0)
    return false;
  return mm.KeyBufferHasSpecialBreak(slot);
}

}  // namespace kestrodyn::mos6502::machine
