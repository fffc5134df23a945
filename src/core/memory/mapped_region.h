// MappedRegion: a labelled window of slot memory that acts as a device, a handler on any of its first 256 offsets.
#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <string>

#include "core/memory/mappable.h"
#include "core/memory/memory_control_block.h"

namespace kestrodyn::memory {

class MemoryMap;

// A labelled window of a slot's memory that behaves like a device: each of
// its first 256 offsets can carry a read, a write and an exec handler, so that
// touching the address runs code besides (or instead of) storing a word.
class MappedRegion : public Mappable {
 public:
  static constexpr int kHandlerSlots = 256;
  using ReadMap = std::array<ReadSubscriptionHandler, kHandlerSlots>;
  using WriteMap = std::array<WriteSubscriptionHandler, kHandlerSlots>;
  using ExecMap = std::array<ExecSubscriptionHandler, kHandlerSlots>;

  MappedRegion(MemoryMap* m, int globalbase, int base, int size, std::string label,
               MemoryControlBlock data, const ReadMap* r_map, const ExecMap* e_map,
               const WriteMap* w_map);

  bool ClaimsAddress(int address) const override { return address >= Base && address < Base + Size; }
  int GetBase() const override { return Base; }
  std::string GetLabel() const override { return Label; }
  int GetSize() const override { return Size; }
  bool IsDirty() const override { return Dirty.load(std::memory_order_relaxed); }
  void SetDirty(bool dirty) override { Dirty.store(dirty, std::memory_order_relaxed); }
  bool IsEnabled() const override { return !Disabled.load(std::memory_order_relaxed); }
  void SetEnabled(bool enabled) override { Disabled.store(!enabled, std::memory_order_relaxed); }
  bool IsMaskEnabled() const override { return MaskEnabled.load(std::memory_order_relaxed); }
  void SetMaskEnabled(bool enabled) override { MaskEnabled.store(enabled, std::memory_order_relaxed); }

  uint64_t Read(int address) override { return RelativeRead(address - Base); }
  void Write(int address, uint64_t value) override { RelativeWrite(address - Base, value); }
  void Exec(int address) { RelativeExec(address - Base); }

  uint64_t RelativeRead(int offset) override;
  void RelativeWrite(int offset, uint64_t value) override;
  void RelativeExec(int offset);

  // Storage access without handlers; WriteData leaves Dirty as it is.
  uint64_t ReadData(int offset) override { return Data.Read(offset); }
  void WriteData(int offset, uint64_t value) override { Data.Write(offset, value); }

  // An empty handler removes the one at that offset (0-255).
  void SubscribeReadHandler(int localaddress, ReadSubscriptionHandler handler) override;
  void SubscribeWriteHandler(int localaddress, WriteSubscriptionHandler handler) override;
  void SubscribeExecHandler(int localaddress, ExecSubscriptionHandler handler);

  // A placeholder that embedding types replace.
  [[noreturn]] void ProcessEvent(const std::string& label, int address, MemoryAction action);

  MemoryMap* Global;
  std::string Label;
  MemoryControlBlock Data;
  int Base;
  int GlobalBase;
  int Size;
  std::atomic<bool> Dirty{true};
  // The offsets' handlers, made with the first of them: most regions (the screens) have none, and a region is
  // made at every rebuild of the slot's layers.
  struct Handlers {
    ExecMap SpecialAccessExec;
    ReadMap SpecialAccessRead;
    WriteMap SpecialAccessWrite;
  };
  std::unique_ptr<Handlers> Special;
  std::atomic<bool> Disabled{false};
  std::atomic<bool> MaskEnabled{false};

 private:
  Handlers& SpecialHandlers();
};

// A region over size words of m from global index globalbase + base.
std::shared_ptr<MappedRegion> NewMappedRegion(MemoryMap* m, int globalbase, int base, int size,
                                              const std::string& label,
                                              const MappedRegion::ReadMap* r_map = nullptr,
                                              const MappedRegion::ExecMap* e_map = nullptr,
                                              const MappedRegion::WriteMap* w_map = nullptr);

// A region whose storage is the slot's memory hint named hint.
std::shared_ptr<MappedRegion> NewMappedRegionFromHint(MemoryMap* m, int globalbase, int base, int size,
                                                      const std::string& label, const std::string& hint,
                                                      const MappedRegion::ReadMap* r_map = nullptr,
                                                      const MappedRegion::ExecMap* e_map = nullptr,
                                                      const MappedRegion::WriteMap* w_map = nullptr);

}  // namespace kestrodyn::memory
