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
    if (!ReadOk.load(std::memory_order_relaxed)) return false;
    if (mr) [[unlikely]] {
      value = mr->RelativeRead(static_cast<int>(o));
      return true;
    }
    value = o < viewSize_ ? Load(words_[o]) : 0;
    return true;
  }
  if (action != MemoryAction::WRITE || !WriteOk.load(std::memory_order_relaxed)) return false;
  if (mr) [[unlikely]] {
    mr->RelativeWrite(static_cast<int>(o), value);
    return true;
  }
  // The block's control block has its one view cached here; this is its Write.
  if (o >= viewSize_) return true;
  const uint64_t old = Load(words_[o]);
  const int64_t g = viewStart_ + o;
  if (value == old && ((g & 0xFFFFF) >> 8) != 0xC0) return true;
  Store(words_[o], value);
  mm->LogMCBWrite(g, value, old);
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
  const int off = static_cast<int>(g & 0xFFFFF);
  if (off == cell::ActiveState || off == cell::LayerState) return;
  // Nothing captures and nothing watches: the common case costs two loads.
  if (trackedSlots_.load(std::memory_order_relaxed) == 0 && !CallBack[g >> 20].IsSet()) return;
  LogMCBWriteSlow(g, newValue, oldValue);
}

inline uint64_t MemoryMap::ReadInterpreterMemory(int slot, int off) {
  slot = ReduceSlot(slot);
  uint64_t v = 0;
  if (BlockMapper(slot).Do(off, MemoryAction::READ, v)) return v;
  return Load(Data[CheckIndex(MEMBASE(slot) + off)]);
}

inline void MemoryMap::WriteInterpreterMemory(int slot, int off, uint64_t v) {
  slot = ReduceSlot(slot);
  off %= kSlotWords;
  if (off > cell::MirrorAbove) [[unlikely]]
    Mirror(slot, off, v);
  MemoryManagementUnit& unit = BlockMapper(slot);
  AbsoluteIndex backing;
  if (static_cast<unsigned>(off) <= 0xFFFF && !unit.HasListenerFor(off, MemoryAction::WRITE)) {
    // Without listeners the page entry that Absolute consults is the one that
    // performs the write, so one look-up serves both.
    MemoryBlock* block = unit.PageWRITE(off >> 8);
    if (block != nullptr && (backing = block->Absolute(off, MemoryAction::WRITE)).found) {
      const uint64_t old = R(backing.index);
      uint64_t value = v;
      block->Do(off, MemoryAction::WRITE, value);
      LogMCBWrite(backing.index, value, old);
      return;
    }
  } else if ((backing = unit.Absolute(off, MemoryAction::WRITE)).found) {
    const uint64_t old = R(backing.index);
    uint64_t value = v;
    unit.Do(off, MemoryAction::WRITE, value);
    LogMCBWrite(backing.index, value, old);
    return;
  }
  const int64_t g = MEMBASE(slot) + off;
  const uint64_t old = R(g);
  if (W(g, v)) LogMCBWrite(g, v, old);
  if (off == cell::AudioTrigger && v != 0) [[unlikely]]
    HandleAudio(slot);
}

inline bool MemoryMap::W(int64_t g, uint64_t v) {
  CheckIndex(g);
  const int slot = static_cast<int>(g >> 20);
  if (incomingCount_[slot].load(std::memory_order_relaxed) != 0) [[unlikely]]
    ApplyIncoming(slot);
  if ((g & 0xFFFFF) >= kGlobalAreaStart && Load(Data[g]) == v) return false;
  Store(Data[g], v);
  return true;
}

}  // namespace kestrodyn::memory
