// Pages watched for change: their stamps, and the writes that end their watches.
#include "core/memory/memory_map.h"

namespace kestrodyn::memory {

// Tracks watched 256-word pages through one stamp per page, odd while watched and even otherwise.
// WatchWords turns a stamp odd and returns it; a write reported to WatchedWordsWritten turns it
// even again, so a caller holding the old stamp can tell that the page changed. Counts of watched
// pages, per slot and overall, move with the stamps, and the overall one switches writesTold_ for
// every slot.
uint32_t MemoryMap::WatchWords(const WordCell* page) {
  const int64_t k = WatchIndex(page);
  if (k < 0) return 0;
  std::atomic<uint32_t>& stamp = pageStamps_[static_cast<size_t>(k)];
  uint32_t s = stamp.load(std::memory_order_acquire);
  if (s & 1) return s;
  const auto slot = static_cast<size_t>(k / kWatchPages);
  // Counted before the stamp turns odd, so that a write in between already looks for watched pages.
  pagesWatched_[slot].fetch_add(1, std::memory_order_acq_rel);
  PagesWatchedBy(1);
  // A stamp of 4 becomes 5 here, 6 on a write and 7 on the next watch; a failed exchange reloads
  // s.
  while ((s & 1) == 0) {
    if (stamp.compare_exchange_weak(s, s + 1, std::memory_order_acq_rel)) {
      units_[slot].load(std::memory_order_acquire)->RefreshWritesOf(page - Data.get());
      return s + 1;
    }
  }
  // Another caller started the same watch first.
  pagesWatched_[slot].fetch_sub(1, std::memory_order_acq_rel);
  PagesWatchedBy(-1);
  return s;
}

void MemoryMap::PagesWatchedBy(int by) {
  const uint32_t was = by > 0 ? anyPagesWatched_.fetch_add(1, std::memory_order_acq_rel)
                              : anyPagesWatched_.fetch_sub(1, std::memory_order_acq_rel);
  if (was != (by > 0 ? 0u : 1u)) return;
  std::lock_guard lock(watchMutex_);
  // Read again under the lock, since other threads may have moved the count since the step above;
  // the last one through stores the current state.
  const bool any = anyPagesWatched_.load(std::memory_order_acquire) != 0;
  for (int s = 0; s < kSlots; s++)
    writesTold_[s].store(any || watched_[s].load(std::memory_order_relaxed), std::memory_order_release);
}

bool MemoryMap::DeviceWordsWatched(const DevicePage& where, int n) const {
  const int64_t g = where.words - Data.get();
  return g >= 0 && g < kMapWords && TellsWrites(g, n);
}

bool MemoryMap::WordsWatched(int64_t g, int64_t n) const {
  const int64_t off = g & 0xFFFFF;
  if (n <= 0 || off >= kGlobalAreaStart) return false;
  const int64_t base = (g >> 20) * kWatchPages;
  // With g = 0x3012F0 and n = 0x20, pages 0x12 and 0x13 of slot 3 are checked, if below
  // kGlobalAreaStart, where longer runs are cut off.
  const int64_t last = std::min<int64_t>(off + n - 1, kGlobalAreaStart - 1) >> 8;
  for (int64_t p = off >> 8; p <= last; p++)
    if (pageStamps_[static_cast<size_t>(base + p)].load(std::memory_order_acquire) & 1) return true;
  return false;
}

void MemoryMap::WatchedWordsWritten(int64_t g, int64_t n) {
  const int64_t off = g & 0xFFFFF;
  if (n <= 0 || off >= kGlobalAreaStart) return;
  const int slot = static_cast<int>(g >> 20);
  const int64_t last = std::min<int64_t>(off + n - 1, kGlobalAreaStart - 1) >> 8;
  for (int64_t p = off >> 8; p <= last; p++) {
    std::atomic<uint32_t>& stamp = pageStamps_[static_cast<size_t>(slot * kWatchPages + p)];
    uint32_t s = stamp.load(std::memory_order_acquire);
    while (s & 1) {
      if (stamp.compare_exchange_weak(s, s + 1, std::memory_order_acq_rel)) {
        // Only the writer that wins the exchange gets here, so one ended watch counts once however
        // many writes race for it.
        watchedChanges_[slot].fetch_add(1, std::memory_order_acq_rel);
        pagesWatched_[slot].fetch_sub(1, std::memory_order_acq_rel);
        PagesWatchedBy(-1);
        units_[slot].load(std::memory_order_acquire)->RefreshWritesOf(MEMBASE(slot) + p * 256);
        break;
      }
    }
  }
}

}  // namespace kestrodyn::memory
