// MemoryPublisher: what owns a text screen's memory, as the text buffer reads and writes it.
#pragma once

#include <cstdint>

namespace kestrodyn::types {

// What owns a text screen's memory: the slot's interpreter.
class MemoryPublisher {
 public:
  virtual ~MemoryPublisher() = default;
  virtual uint64_t GetMemory(int address) = 0;
  virtual void SetMemory(int address, uint64_t value) = 0;
};

}  // namespace kestrodyn::types
