#include "mos6502/machine_state.h"

#include <array>

namespace kestrodyn::mos6502::machine {

namespace {

// Stand-ins for the process-wide settings until the settings module serves them.
std::array<std::atomic<bool>, memory::kSlots> pbState{};
std::atomic<bool> realTimeBasicMode{false};
std::atomic<bool> remInt{false};
std::atomic<bool> userCanChangeSpeed{true};
std::atomic<bool> muteCPU{false};

uint64_t Cell(memory::MemoryMap& mm, int slot, int offset) {
  return mm.ReadGlobal(memory::MemoryMap::MEMBASE(slot) + offset);
}

}  // namespace

bool PBState(int slot) { return pbState[slot % memory::kSlots].load(std::memory_order_relaxed); }
void SetPBState(int slot, bool on) { pbState[slot % memory::kSlots].store(on, std::memory_order_relaxed); }
bool RealTimeBasicMode() { return realTimeBasicMode.load(std::memory_order_relaxed); }
bool IsRemInt() { return remInt.load(std::memory_order_relaxed); }
bool UserCanChangeSpeed() { return userCanChangeSpeed.load(std::memory_order_relaxed); }
void SetUserCanChangeSpeed(bool on) { userCanChangeSpeed.store(on, std::memory_order_relaxed); }
void SetMuteCPU(bool on) { muteCPU.store(on, std::memory_order_relaxed); }
bool MuteCPU() { return muteCPU.load(std::memory_order_relaxed); }

void ClearCPUBreak(memory::MemoryMap& mm, int slot) {
  mm.WriteGlobal(memory::MemoryMap::MEMBASE(slot) + memory::cell::CPUBreak, 0);
}
bool LayerStateOn(memory::MemoryMap& mm, int slot) { return Cell(mm, slot, memory::cell::LayerState) != 0; }

bool SpecialBreakWaiting(memory::MemoryMap& mm, int slot) {
  const uint64_t n = Cell(mm, slot, memory::cell::KeyCount);
  for (uint64_t k = 0; k < n && k < memory::cell::KeyBufferLength; ++k)
    if ((Cell(mm, slot, memory::cell::KeyEntries + static_cast<int>(k)) & 0xFFFF) == 0xE073) return true;
  return false;
}

}  // namespace kestrodyn::mos6502::machine
