// Mappable: the interface of a device mapped into a slot's 64 K address space, and the handlers a mapped region
// runs on reads, writes and executes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "core/memory/memory_action.h"
#include "core/memory/words.h"

namespace kestrodyn::memory {

class MappedRegion;

using ReadSubscriptionHandler = std::function<uint64_t(MappedRegion&, int offset)>;
using WriteSubscriptionHandler = std::function<void(MappedRegion&, int offset, uint64_t value)>;
using ExecSubscriptionHandler = std::function<void(MappedRegion&, int offset)>;

// A device mapped into a slot's 64 K address space: the memory map registers
// them per slot, and a device block of the bank-switching unit forwards every
// access of its addresses to one.
class Mappable {
 public:
  virtual ~Mappable() = default;
  virtual bool ClaimsAddress(int address) const = 0;
  virtual int GetBase() const = 0;
  virtual std::string GetLabel() const = 0;
  virtual int GetSize() const = 0;
  virtual bool IsDirty() const = 0;
  virtual bool IsEnabled() const = 0;
  virtual bool IsMaskEnabled() const = 0;
  virtual uint64_t Read(int address) = 0;
  virtual uint64_t ReadData(int offset) = 0;
  virtual uint64_t RelativeRead(int offset) = 0;
  virtual void RelativeWrite(int offset, uint64_t value) = 0;
  virtual void SetDirty(bool dirty) = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual void SetMaskEnabled(bool enabled) = 0;
  virtual void SubscribeReadHandler(int offset, ReadSubscriptionHandler handler) = 0;
  virtual void SubscribeWriteHandler(int offset, WriteSubscriptionHandler handler) = 0;
  virtual void Write(int address, uint64_t value) = 0;
  virtual void WriteData(int offset, uint64_t value) = 0;
  // The 256 words of the page from offset that plain accesses of the device load and store, and a bit for each
  // cell whose read (or write) does nothing else, now or after any switch of the device's own (no handler, flag
  // or hook): the memory map may then load or store those words itself. No words from a device that cannot
  // promise it.
  struct PlainCells {
    WordCell* words = nullptr;
    std::array<uint64_t, 4> reads{};
    std::array<uint64_t, 4> writes{};
  };
  virtual PlainCells PlainPage(int offset) {
    (void)offset;
    return {};
  }
};

// What a listener answers: more = false ends the walk over the unit's
// listeners; proceed = false means the access has been dealt with and no
// block is consulted.
struct ListenerAnswer {
  bool more = true;
  bool proceed = true;
};

// The target of a listener of the bank-switching unit. A target that answers
// a read itself stores the value in the cell and returns {false, false}.
class MemoryEventProcessor {
 public:
  virtual ~MemoryEventProcessor() = default;
  virtual ListenerAnswer ProcessEvent(const std::string& label, int address, uint64_t& value,
                                      MemoryAction action) = 0;
};

}  // namespace kestrodyn::memory
