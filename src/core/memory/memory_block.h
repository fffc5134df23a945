// MemoryBlock: one piece of storage the bank-switching unit places in its page tables (a RAM view over slot
// words, a ROM image of its own, or a device).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/memory/mappable.h"
#include "core/memory/memory_action.h"
#include "core/memory/memory_control_block.h"

namespace kestrodyn::memory {

class MemoryMap;
class MemoryManagementUnit;

// The global index of the word behind an address, or the address itself and
// found = false when nothing claims it.
struct AbsoluteIndex {
  int64_t index = 0;
  bool found = false;
  friend bool operator==(const AbsoluteIndex&, const AbsoluteIndex&) = default;
};

// One piece of storage that the bank-switching unit can place in its page
// tables: a RAM view over slot words, a ROM image with words of its own, or a
// device that computes its answers.
class MemoryBlock {
 public:
  MemoryBlock(MemoryMap* mm, int globalbase, int addr, int size, bool active, std::string label, int mux,
              bool readOk, bool writeOk);
  ~MemoryBlock();
  MemoryBlock(const MemoryBlock&) = delete;
  MemoryBlock& operator=(const MemoryBlock&) = delete;

  void InitMemory(const std::vector<uint64_t>& data);
  void InitROM(const std::vector<uint64_t>& data);
  // A device the block only refers to: its owner (the memory map's device
  // registry) keeps it as long as the block may be used. The device may hold
  // the block in turn without a cycle.
  void AttachDevice(Mappable& device);
  // A device that nothing but the block holds.
  void AdoptDevice(std::shared_ptr<Mappable> device);

  bool ReadOk() const { return readOk_.load(std::memory_order_relaxed); }
  bool WriteOk() const { return writeOk_.load(std::memory_order_relaxed); }
  bool Active() const { return active_.load(std::memory_order_relaxed); }
  void SetReadOk(bool ok);
  void SetWriteOk(bool ok);
  void SetActive(bool active) { active_.store(active, std::memory_order_relaxed); }
  // False for a block whose writes name no word of the store: one that drops
  // them, or a device that keeps its words itself. A change record of such a
  // write would name another bank's word, so none is made.
  bool ReportsWrites() const { return reportsWrites_.load(std::memory_order_relaxed); }
  void SetReportsWrites(bool on) { reportsWrites_.store(on, std::memory_order_relaxed); }

  bool Claimed(int addr, MemoryAction action) const {
    const int64_t o = int64_t{addr} - Base;
    if (o < 0 || o >= Size) return false;
    return action == MemoryAction::READ ? ReadOk() : action == MemoryAction::WRITE ? WriteOk() : false;
  }
  // Defined with the memory map, where the change log they report to lives.
  inline bool Do(int addr, MemoryAction action, uint64_t& value);
  inline AbsoluteIndex Absolute(int addr, MemoryAction action) const;

  std::string GetState() const;
  void SetState(const std::string& state);
  void Log(const char* format, ...) const __attribute__((format(printf, 2, 3)));
  std::string String() const;

  MemoryControlBlock mcb;
  MemoryMap* mm;
  const int GlobalBase;
  const int Base;
  const int MuxBase;
  const int Size;
  const std::string Label;
  // The device that answers every access, or none; not owned unless adopted.
  Mappable* mr = nullptr;

 private:
  friend class MemoryManagementUnit;
  void InitView(WordView view, int64_t gstart, const std::vector<uint64_t>& data);
  void FlagsChanged();
  // True when the unit was not attached before.
  bool AttachUnit(MemoryManagementUnit* unit);
  void DetachUnit(MemoryManagementUnit* unit);

  std::atomic<bool> readOk_;
  std::atomic<bool> writeOk_;
  std::atomic<bool> active_;
  std::atomic<bool> reportsWrites_{true};
  // The single view of a RAM or ROM block, cached for the access path.
  WordCell* words_ = nullptr;
  int64_t viewSize_ = 0;
  int64_t viewStart_ = 0;
  std::unique_ptr<WordCell[]> rom_;
  std::shared_ptr<Mappable> adopted_;
  // The units whose page tables hold this block; they keep their direct page
  // views in step with the block's flags.
  std::mutex unitsMutex_;
  std::vector<MemoryManagementUnit*> units_;
  std::atomic<MemoryManagementUnit*> lastUnit_{nullptr};
};

std::shared_ptr<MemoryBlock> NewMemoryBlockRAM(MemoryMap* mm, int globalbase, int addr, int size, bool active,
                                               const std::string& label, int mux);
std::shared_ptr<MemoryBlock> NewMemoryBlockROM(MemoryMap* mm, int globalbase, int addr, int size, bool active,
                                               const std::string& label, const std::vector<uint64_t>& romdata);
// A block that hands every access to a device, with offset address - Base.
// Given by reference the device is not owned (see AttachDevice); given by
// shared pointer the block owns it.
std::shared_ptr<MemoryBlock> NewMemoryBlockDevice(MemoryMap* mm, int globalbase, int addr, int size,
                                                  const std::string& label, Mappable& device);
std::shared_ptr<MemoryBlock> NewMemoryBlockDevice(MemoryMap* mm, int globalbase, int addr, int size,
                                                  const std::string& label, std::shared_ptr<Mappable> device);

}  // namespace kestrodyn::memory
