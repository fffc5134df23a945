// Where a device page keeps a few words that a writer stores on every statement, found once by
// MemoryMap::WriteDeviceWords and kept by that writer (one task) between its writes.
#pragma once

#include <cstdint>

#include "core/memory/words.h"

namespace kestrodyn::memory {

class MemoryBlock;
class MemoryManagementUnit;

// Valid while the slot's unit is the one installed as install number `installs`, the page still
// goes to `block` and no listener watches it; none found when words is null.
struct DeviceWords {
  const MemoryManagementUnit* unit = nullptr;
  const MemoryBlock* block = nullptr;
  WordCell* words = nullptr;
  uint32_t installs = 0;
};

}  // namespace kestrodyn::memory
