// Memory hints: named lists of slot ranges, read back as one control block, and whether an offset is in one.
#include "core/memory/memory_map.h"

namespace kestrodyn::memory {

void MemoryMap::CreateMemoryHint(int slot, const std::string& name, std::vector<MemoryRange> ranges) {
  CheckSlot(slot);
  std::lock_guard lock(hmutex);
  MemoryHints[slot][name] = std::move(ranges);
}

MemoryControlBlock MemoryMap::GetHintedMemorySlice(int slot, const std::string& name) {
  CheckSlot(slot);
  std::lock_guard lock(hmutex);
  MemoryControlBlock block(this, false);
  auto it = MemoryHints[slot].find(name);
  if (it == MemoryHints[slot].end()) return block;
  for (const MemoryRange& r : it->second) {
    const int64_t g = MEMBASE(slot) + r.Base;
    block.Add(BlockRead(g, r.Size), g);
  }
  return block;
}

bool MemoryMap::IsMappedAddress(int slot, int offset) const {
  CheckSlot(slot);
  std::lock_guard lock(hmutex);
  for (const auto& [name, ranges] : MemoryHints[slot])
    for (const MemoryRange& r : ranges)
      if (offset >= r.Base && offset < r.Base + r.Size) return true;
  return false;
}

}  // namespace kestrodyn::memory
