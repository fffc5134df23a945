// The memory map's inline access path (blocks, the bank-switching unit, slot reads and writes), which every
// emulated cycle of a running processor goes through.
#pragma once

// The access path of the memory map, inline: every emulated cycle of a
// running processor comes through here. Included by memory_map.h only.

namespace kestrodyn::memory {

inline AbsoluteIndex MemoryBlock::Absolute(int addr, MemoryAction action) const {
  if (!Claimed(addr, action)) return {addr, false};
  if (mr) return {MuxBase != 0 ? int64_t{GlobalBase} + addr - Base + MuxBase : int64_t{GlobalBase} + addr, true};
  const int64_t o = int64_t{addr} - Base;
  if (o >= viewSize_) return {addr, false};
  return {viewStart_ + o, true};
}

inline bool MemoryBlock::Do(int addr, MemoryAction action, uint64_t& value) {
  const int64_t o = int64_t{addr} - Base;
  if (o < 0 || o >= Size) return false;
  if (action == MemoryAction::READ) {
    if (!ReadOk()) return false;
    if (mr) [[unlikely]] {
      value = mr->RelativeRead(static_cast<int>(o));
      return true;
    }
    value = o < viewSize_ ? Load(words_[o]) : 0;
    return true;
  }
  if (action != MemoryAction::WRITE || !WriteOk()) return false;
  if (mr) [[unlikely]] {
    mr->RelativeWrite(static_cast<int>(o), value);
    return true;
  }
  // The block's control block has its one view cached here; this is its Write.
  if (o >= viewSize_) return true;
  const uint64_t old = Load(words_[o]);
  const int64_t g = viewStart_ + o;
  if (value == old && !InIOPage(g)) return true;
  Store(words_[o], value);
  mm->LogMCBWrite(g, value, old);
  // A bank's words may lie elsewhere than the index it reports.
  if (MuxBase != 0) [[unlikely]] {
    const int64_t at = &words_[o] - mm->Data.get();
    mm->StoredRaw(static_cast<int>(at >> 20), at & 0xFFFFF, 1);
  }
  return true;
}

inline bool MemoryManagementUnit::Do(int addr, MemoryAction action, uint64_t& value) {
  if (HasListenerFor(addr, action) && !ProcessListeners(addr, value, action)) return true;
  if (static_cast<unsigned>(addr) > 0xFFFF) return false;
  MemoryBlock* block;
  if (action == MemoryAction::READ)
    block = pageRead_[addr >> 8].load(std::memory_order_relaxed);
  else if (action == MemoryAction::WRITE)
    block = pageWrite_[addr >> 8].load(std::memory_order_relaxed);
  else
    return false;
  return block != nullptr && block->Do(addr, action, value);
}

inline void MemoryMap::LogMCBWrite(int64_t g, uint64_t newValue, uint64_t oldValue) {
  // Nothing captures and no page is watched: the common case costs one load.
  if (writesTold_[g >> 20].load(std::memory_order_relaxed)) [[unlikely]]
    LogMCBWriteSlow(g, newValue, oldValue);
}

// The common case (a plain RAM or ROM page) stays inline; everything else
// takes one call.
[[gnu::always_inline]] inline uint64_t MemoryMap::ReadInterpreterMemory(int slot, int off) {
  if (static_cast<unsigned>(slot) >= kSlots) [[unlikely]]
    slot = ReduceSlot(slot);
  if (static_cast<unsigned>(off) <= 0xFFFF) {
    if (const WordCell* page = units_[slot].load(std::memory_order_acquire)->DirectRead(off >> 8)) [[likely]]
      return Load(page[off & 0xFF]);
  }
  return ReadThroughUnit(slot, off);
}

[[gnu::always_inline]] inline void MemoryMap::WriteInterpreterMemory(int slot, int off, uint64_t v) {
  if (static_cast<unsigned>(slot) >= kSlots) [[unlikely]]
    slot = ReduceSlot(slot);
  if (static_cast<unsigned>(off) <= 0xFFFF) {
    if (WordCell* page = units_[slot].load(std::memory_order_acquire)->DirectWrite(off >> 8)) [[likely]] {
      // Plain RAM: the bank's own write and the machine path each report.
      WordCell& word = page[off & 0xFF];
      const uint64_t old = Load(word);
      if (old != v) Store(word, v);
      if (watched_[slot].load(std::memory_order_relaxed)) [[unlikely]]
        LogDirectWrite(&word - Data.get(), v, old);
      return;
    }
  }
  WriteThroughUnit(slot, off, v);
}

[[gnu::always_inline]] inline void MemoryMap::WriteInterpreterWords(int slot, int off, const uint64_t* values,
                                                                    int n) {
  if (static_cast<unsigned>(slot) < kSlots && static_cast<unsigned>(off) <= 0xFFFF && (off & 0xFF) + n <= 256 &&
      !watched_[slot].load(std::memory_order_relaxed)) [[likely]] {
    if (WordCell* page = units_[slot].load(std::memory_order_acquire)->DirectWrite(off >> 8)) [[likely]] {
      // No one is told of these writes, so a word stored again unchanged is not seen: stored four a turn without
      // a look at what was there, as a program image that moves rewrites thousands.
      WordCell* words = page + (off & 0xFF);
      int i = 0;
      for (; i + 4 <= n; i += 4) {
        Store(words[i], values[i]);
        Store(words[i + 1], values[i + 1]);
        Store(words[i + 2], values[i + 2]);
        Store(words[i + 3], values[i + 3]);
      }
      for (; i < n; i++) Store(words[i], values[i]);
      return;
    }
  }
  WriteInterpreterWordsSlow(slot, off, values, n);
}

[[gnu::always_inline]] inline bool MemoryMap::DevicePageFound(const DevicePage& where, int slot, int off, int n) const {
  if (where.map != this || where.slot != slot || where.off != off || where.n != n) return false;
  const MemoryManagementUnit* unit = units_[slot].load(std::memory_order_acquire);
  return unit == where.unit && where.installs == unitInstalls_[slot].load(std::memory_order_relaxed) &&
         where.layout == unit->Layout();
}

[[gnu::always_inline]] inline bool MemoryMap::DevicePageHolds(const DevicePage& where, int slot, int off,
                                                              int n) const {
  if (where.words == nullptr || !DevicePageFound(where, slot, off, n)) return false;
  if (where.action != MemoryAction::WRITE || !writesTold_[slot].load(std::memory_order_relaxed)) [[likely]]
    return true;
  // A device's words in the store may lie in a watched page.
  return !watched_[slot].load(std::memory_order_relaxed) && !DeviceWordsWatched(where, n);
}

[[gnu::always_inline]] inline void MemoryMap::WriteDeviceWords(DevicePage& where, int slot, int off, const uint64_t* values, int n) {
  if (DevicePageHolds(where, slot, off, n)) [[likely]] {
    // What the device's own write does when nothing is logged: an unchanged word is left alone.
    for (int i = 0; i < n; i++)
      if (Load(where.words[i]) != values[i]) Store(where.words[i], values[i]);
    return;
  }
  for (int i = 0; i < n; i++) WriteInterpreterMemory(slot, off + i, values[i]);
  if (!DevicePageFound(where, slot, off, n)) where = FindDevicePage(slot, off, n, MemoryAction::WRITE);
}

[[gnu::always_inline]] inline void MemoryMap::ReadDeviceWords(DevicePage& where, int slot, int off, uint64_t* out, int n) {
  if (DevicePageHolds(where, slot, off, n)) [[likely]] {
    for (int i = 0; i < n; i++) out[i] = Load(where.words[i]);
    return;
  }
  for (int i = 0; i < n; i++) out[i] = ReadInterpreterMemory(slot, off + i);
  if (!DevicePageFound(where, slot, off, n)) where = FindDevicePage(slot, off, n, MemoryAction::READ);
}

inline bool MemoryMap::W(int64_t g, uint64_t v) {
  CheckIndex(g);
  const int slot = static_cast<int>(g >> 20);
  if (incomingCount_[slot].load(std::memory_order_relaxed) != 0) [[unlikely]]
    ApplyIncoming(slot);
  if ((g & 0xFFFFF) >= kGlobalAreaStart && Load(Data[g]) == v) return false;
  Store(Data[g], v);
  NoteCells(slot, g & 0xFFFFF, 1);
  return true;
}

inline void MemoryMap::NoteCells(int slot, int64_t off, int64_t n) {
  if (off < kGlobalAreaStart && pagesWatched_[slot].load(std::memory_order_relaxed) != 0) [[unlikely]]
    WatchedWordsWritten(MEMBASE(slot) + off, std::min<int64_t>(n, kGlobalAreaStart - off));
  // Every cell watched lies past the help cell: most writes end below it.
  if (off + n <= cell::HelpInterrupt) [[likely]]
    return;
  if (off <= cell::CPUBreak) RaiseAttentionOf(slot);
  if (off < cell::KeyEntries + cell::KeyBufferLength && off + n > cell::KeyHead) RaiseEveryAttention();
  if ((off <= cell::SpeakerTone && off + n > cell::SpeakerTone) ||
      (off <= cell::SoundMailbox && off + n > cell::SoundMailbox))
    soundBell_.Ring();
}

[[gnu::always_inline]] inline bool MemoryMap::WritePlain(int slot, int off, uint64_t v) {
  if (static_cast<unsigned>(slot) >= kSlots || static_cast<unsigned>(off) > 0xFFFF) return false;
  // A slot whose writes only go into a ring: no listener looks at the machine while it writes.
  const bool watched = watched_[slot].load(std::memory_order_relaxed);
  if (watched && fastRing_[slot].load(std::memory_order_relaxed) == nullptr) return false;
  WordCell* page = units_[slot].load(std::memory_order_acquire)->DirectWrite(off >> 8);
  if (page == nullptr) return false;
  WordCell& word = page[off & 0xFF];
  const uint64_t old = Load(word);
  if (old != v) Store(word, v);
  if (watched) [[unlikely]]
    LogDirectWrite(&word - Data.get(), v, old);
  return true;
}

}  // namespace kestrodyn::memory
