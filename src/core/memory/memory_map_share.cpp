// Slot sharing entry points of the memory map: starting a slot's share service and installing its loggers.
#include "core/memory/memory_map.h"
#include "core/memory/change_ring.h"
#include "core/memory/share_service.h"

namespace kestrodyn::memory {

// Keeps at most one share service per slot, made on the first Share call, and connects a slot's
// writes to the ring that service drains. The service's Start calls back into ShareRing,
// HintRanges and SetShareLoggers, in that order. Each service takes its own copy of the factory
// when it is made, so setting another one later changes only services not yet made.
void MemoryMap::SetShareServerFactory(ShareServerFactory factory) {
  std::lock_guard lock(shareMutex_);
  shareFactory_ = std::move(factory);
}

Error MemoryMap::Share(int slot, std::shared_ptr<ShareControl> control, int port) {
  if (slot < 0 || slot >= kSlots) return Error("share: slot must be 0-9");
  std::shared_ptr<ShareService> service;
  {
    std::lock_guard lock(shareMutex_);
    if (!SlotShares[slot]) SlotShares[slot] = std::make_shared<ShareService>(*this, shareFactory_);
    service = SlotShares[slot];
  }
  // Started outside shareMutex_, as Start may join an earlier sender thread and open a port; the
  // local shared_ptr keeps the service alive meanwhile.
  return service->Start(std::move(control), slot, port);
}

ShareService* MemoryMap::SlotShare(int slot) {
  std::lock_guard lock(shareMutex_);
  return slot >= 0 && slot < kSlots ? SlotShares[slot].get() : nullptr;
}

std::vector<MemoryRange> MemoryMap::HintRanges(int slot) const {
  CheckSlot(slot);
  std::lock_guard lock(hmutex);
  std::vector<MemoryRange> out;
  for (const auto& [name, ranges] : MemoryHints[slot]) out.insert(out.end(), ranges.begin(), ranges.end());
  return out;
}

void MemoryMap::SetShareLoggers(int slot, ChangeLogger logger, AudioLogger audioLogger) {
  CheckSlot(slot);
  if (!logger) {
    SetCustomLogger(slot, nullptr);  // the ring first, so no write reaches it after this
    CustomAudioLogger[slot].Set(nullptr);
    return;
  }
  ChangeRing& ring = ShareRing(slot);
  CustomAudioLogger[slot].Set(std::move(audioLogger));
  CustomLogger[slot].Set(std::move(logger));
  MemCapMode[slot].store(4, std::memory_order_relaxed);  // custom mode
  soundApart_[slot].store(false, std::memory_order_relaxed);
  // Attached after both loggers and the mode are set, the reverse of the removal above.
  SetCaptureRing(slot, &ring);
  SetTrack(slot, true);
}

ChangeRing& MemoryMap::ShareRing(int slot) {
  CheckSlot(slot);
  std::lock_guard lock(ringMutex_);
  // Made once and then kept, so the pointer a share service caches stays good across restarts.
  if (!shareRings_[slot]) shareRings_[slot] = std::make_unique<ChangeRing>();
  return *shareRings_[slot];
}

ChangeRing& MemoryMap::RecordRing(int slot) {
  CheckSlot(slot);
  std::lock_guard lock(ringMutex_);
  if (!recordRings_[slot]) recordRings_[slot] = std::make_unique<ChangeRing>(true);
  return *recordRings_[slot];
}

}  // namespace kestrodyn::memory
