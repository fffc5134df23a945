/*
 * Looks through a slot's key-buffer cells for a waiting special-break key, and hands break-flag
 * clears and layer-state tests to the memory map.
 */
#include "mos6502/machine_state.h"


namespace kestrodyn::mos6502::machine {

namespace {

uint64_t Cell(memory::MemoryMap& mm, int slot, int offset) {
  return mm.ReadGlobal(memory::MemoryMap::MEMBASE(slot) + offset);
}

}  // namespace

void ClearCPUBreak(memory::MemoryMap& mm, int slot) {
  mm.IntSetCPUBreak(slot, false);
}
bool LayerStateOn(memory::MemoryMap& mm, int slot) { return mm.IntGetLayerState(slot) != 0; }

bool SpecialBreakWaiting(memory::MemoryMap& mm, int slot) {
  const uint64_t n = Cell(mm, slot, memory::cell::KeyCount);
  // The second bound keeps a count cell larger than the buffer from carrying the scan past the key
  // entries.
  for (uint64_t k = 0; k < n && k < memory::cell::KeyBufferLength; ++k)
    if ((Cell(mm, slot, memory::cell::KeyEntries + static_cast<int>(k)) & 0xFFFF) == 0xE073) return true;
  return false;
}

}  // namespace kestrodyn::mos6502::machine
