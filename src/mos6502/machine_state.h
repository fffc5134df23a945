// What the processor's run loops read of the settings and the slot's fixed cells before each instruction.
#pragma once

// The settings and slot cells that the processor consults.

#include <atomic>
#include <cstdint>

#include "core/memory/cells.h"
#include "core/memory/memory_map.h"
#include "core/settings/settings.h"

namespace kestrodyn::mos6502::machine {

inline bool PBState(int slot) { return settings::PBState[slot % memory::kSlots].load(std::memory_order_relaxed); }

// What a run loop keeps of its slot for all its instructions: the map, the
// slot (the core's own, already 0-9), the cell of its bank-switching unit
// (which checks the slot) and the flat words of the slot's area, where the
// fixed cells it tests before every instruction live.
struct SlotView {
  SlotView(memory::MemoryMap& mm, int slot)
      : mm(mm),
        slot(slot),
        unit(&mm.UnitCell(slot)),
        cells(mm.Data.get() + int64_t{slot} * memory::kSlotWords) {}
  memory::MemoryMap& mm;
  int slot;
  const std::atomic<memory::MemoryManagementUnit*>* unit;
  const memory::WordCell* cells;
};

// Clears the attention word before the cells it stands for are read, so a
// raise that comes after the clear is never lost.
inline void TakeAttention(std::atomic<uint32_t>& attention) {
  if (attention.load(std::memory_order_relaxed) != 0) [[unlikely]]
    attention.exchange(0, std::memory_order_acq_rel);
}

inline uint64_t CellWord(const memory::MemoryMap& mm, int slot, int offset) {
  return memory::Load(mm.Data[int64_t{slot} * memory::kSlotWords + offset]);
}
inline bool GetCPUBreak(const SlotView& v) { return memory::Load(v.cells[memory::cell::CPUBreak]) != 0; }
inline void ClearCPUBreak(memory::MemoryMap& mm, int slot) { mm.IntSetCPUBreak(slot, false); }
inline bool LayerStateOn(memory::MemoryMap& mm, int slot) { return mm.IntGetLayerState(slot) != 0; }
// Tested before every instruction: the common case, no key waiting in the
// buffer the slot's input reaches, is answered from the ring's two counters alone.
inline bool HasSpecialBreak(const SlotView& v) {
  int target = v.mm.GetKeyIndex(v.slot);
  if (target < 0) target = v.slot;
  if (static_cast<unsigned>(target) >= memory::kSlots ||
      CellWord(v.mm, target, memory::cell::KeyTail) == CellWord(v.mm, target, memory::cell::KeyHead))
    return false;
  return v.mm.KeyBufferHasSpecialBreak(v.slot);
}

}  // namespace kestrodyn::mos6502::machine
