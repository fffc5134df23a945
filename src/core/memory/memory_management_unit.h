// MemoryManagementUnit: a slot's bank-switching unit, which block serves each 256-byte page for reads and for
// writes, and the listeners that see accesses first.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/atomic_callback.h"
#include "core/memory/mappable.h"
#include "core/memory/memory_block.h"

namespace kestrodyn::memory {

// A listener sees each access of its type within [Start, End] before the page
// tables are consulted.
struct MemoryListener {
  MemoryAction Type = MemoryAction::ANY;
  int Start = 0;
  int End = 0;
  std::string Label;
  std::shared_ptr<MemoryEventProcessor> Target;
};

// The bank-switching unit of one slot: which block serves a read or a write of
// each 256-byte page of the 64 K space. The hardware layer registers blocks and
// rewrites the page entries as soft switches change; the unit never chooses a
// bank itself.
class MemoryManagementUnit {
 public:
  static constexpr int kPages = 256;
  using BlockPtr = std::shared_ptr<MemoryBlock>;

  MemoryManagementUnit();
  ~MemoryManagementUnit();
  MemoryManagementUnit(const MemoryManagementUnit&) = delete;
  MemoryManagementUnit& operator=(const MemoryManagementUnit&) = delete;

  // Listeners first, then the page table. Defined with the memory map.
  inline bool Do(int addr, MemoryAction action, uint64_t& value);
  bool ProcessListeners(int addr, uint64_t& value, MemoryAction action);
  AbsoluteIndex Absolute(int addr, MemoryAction action) const;

  void Register(BlockPtr block);
  void Unregister(const std::string& label);
  int IndexOf(const std::string& label) const;
  BlockPtr Get(const std::string& label) const;
  void RegisterListener(MemoryListener listener);
  // Removes the listener of that label when its target is target (any target when null), so a listener that
  // a newer one has replaced stays.
  void UnregisterListener(const std::string& label, const MemoryEventProcessor* target);

  void PageSetREAD(int page, const BlockPtr& block);
  void PageSetWRITE(int page, const BlockPtr& block);
  void SetBankREAD(int start, int end, const BlockPtr& target);
  void SetBankWRITE(int start, int end, const BlockPtr& target);
  void FillBanksREAD(bool condition, int start, int end, const BlockPtr& tbank, const BlockPtr& fbank);
  void FillBanksWRITE(bool condition, int start, int end, const BlockPtr& tbank, const BlockPtr& fbank);
  MemoryBlock* PageREAD(int page) const { return pageRead_[page & 0xFF].load(std::memory_order_relaxed); }
  MemoryBlock* PageWRITE(int page) const { return pageWrite_[page & 0xFF].load(std::memory_order_relaxed); }

  void Enable(const std::string& label);
  void Disable(const std::string& label);
  bool IsEnabled(const std::string& label) const;
  bool IsReadable(const std::string& label) const;
  bool IsWritable(const std::string& label) const;
  void SetMode(const std::string& label, bool r, bool w);
  void SetReadMode(const std::string& label, bool flag);
  void SetWriteMode(const std::string& label, bool flag);
  void EnableBlocks(const std::vector<std::string>& labels);
  void DisableBlocks(const std::vector<std::string>& labels);
  void EnableRead(const std::vector<std::string>& labels);
  void DisableRead(const std::vector<std::string>& labels);
  void EnableWrite(const std::vector<std::string>& labels);
  void DisableWrite(const std::vector<std::string>& labels);
  std::vector<BlockPtr> GetActiveBlocks(MemoryAction context) const;

  void BuildDefaultMap();
  std::map<std::string, std::string> GetDefaultMap() const;
  void SetMap(const std::map<std::string, std::string>& states);

  void SetResetFunc(std::function<void(bool)> f) { ResetFunc.Set(std::move(f)); }
  void Reset(bool skip);

  void DumpMap() const;
  void Log(const char* format, ...) const __attribute__((format(printf, 2, 3)));

  // The words behind a whole page when a plain RAM or ROM block serves it and
  // no listener watches it: the access path then needs no further look-up.
  // None when the page needs the general path.
  const WordCell* DirectRead(int page) const { return directRead_[page].load(std::memory_order_relaxed); }
  WordCell* DirectWrite(int page) const { return directWrite_[page].load(std::memory_order_relaxed); }
  // The same for all 256 pages at once, for a caller that keeps the table.
  const std::atomic<WordCell*>* DirectReadPages() const { return directRead_.data(); }
  const std::atomic<WordCell*>* DirectWritePages() const { return directWrite_.data(); }

  // Moves on whenever a page changes its block, a block its flags or the unit its listeners: what was found
  // about a page holds while it stays the same.
  uint32_t Layout() const { return layout_.load(std::memory_order_acquire); }

  // The map's page from global index g started or stopped being watched: the pages whose direct writes would
  // store into it look again whether they keep their direct path (none while it is watched).
  void RefreshWritesOf(int64_t g);

  // Whether a listener covers the address for this kind of access.
  bool HasListenerFor(int addr, MemoryAction action) const {
    if (static_cast<unsigned>(addr) > 0xFFFF) return highListeners_.load(std::memory_order_relaxed);
    return (listenerPages_[addr >> 8].load(std::memory_order_relaxed) & ListenerBit(action)) != 0;
  }

  AtomicCallback<void(bool)> ResetFunc;

 private:
  static uint8_t ListenerBit(MemoryAction a) {
    return a == MemoryAction::WRITE ? 1 : a == MemoryAction::READ ? 2 : 0;
  }
  BlockPtr GetLocked(const std::string& label) const;
  void SetPages(std::array<std::atomic<MemoryBlock*>, kPages>& table, int start, int end, const BlockPtr& block);
  void Pin(const BlockPtr& block);
  void RebuildListenerPages();
  friend class MemoryBlock;
  void RefreshBlock(const MemoryBlock* block);
  void RefreshPageLocked(int page);
  WordCell* DirectView(const MemoryBlock* block, int page, MemoryAction action) const;
  // With refreshMutex_ held: the page's direct write view of the block, none while its words are watched.
  void SetDirectWriteLocked(int page, const MemoryBlock* block);

  // Guards the block and listener lists and the keep-alive list; never taken
  // on the access path.
  mutable std::mutex mutex_;
  std::vector<BlockPtr> m;
  // Every block that was ever placed in a page table or registered stays alive
  // as long as the unit: an access in flight on another task may still use it.
  std::vector<BlockPtr> keepAlive_;
  std::array<std::atomic<MemoryBlock*>, kPages> pageRead_{};
  std::array<std::atomic<MemoryBlock*>, kPages> pageWrite_{};
  // Kept in step with the page tables, listeners and block flags under
  // refreshMutex_, which the access path never takes.
  std::mutex refreshMutex_;
  std::array<std::atomic<WordCell*>, kPages> directRead_{};
  std::array<std::atomic<WordCell*>, kPages> directWrite_{};
  std::atomic<uint32_t> layout_{0};
  // Under refreshMutex_: per page, the global index of the first word its direct write view names, watched or
  // not (-1 without a view); and the pages whose view is not the page of their own address in 64 K words.
  std::array<int64_t, kPages> writeIndex_{};
  std::array<uint64_t, kPages / 64> writesElsewhere_{};

  // Listeners are replaced as a whole list, so a walk on another task never
  // sees a list being changed; old lists are kept alive with the unit.
  using ListenerList = std::vector<MemoryListener>;
  std::atomic<const ListenerList*> listeners_{nullptr};
  std::vector<std::unique_ptr<ListenerList>> listenerLists_;
  std::array<std::atomic<uint8_t>, kPages> listenerPages_{};
  std::atomic<bool> highListeners_{false};

  std::map<std::string, std::string> DefaultMap;
};

}  // namespace kestrodyn::memory
