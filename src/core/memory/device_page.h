// Where a device's page keeps the words that plain accesses of a few of its cells load or store, found once by
// MemoryMap::FindDevicePage and kept by one caller (one task) between its accesses, for one direction.
#pragma once

#include <cstdint>

#include "core/memory/memory_action.h"
#include "core/memory/words.h"

namespace kestrodyn::memory {

class MemoryManagementUnit;
class MemoryMap;

// Valid while the slot's unit is the one installed as install number `installs` and its layout is still `layout`:
// the page goes to the block it went to for the direction, that block's flags and the unit's listeners are as
// they were. Words is null when the n cells from off are not all plain cells of a device's page, readable or
// writable for the direction and watched by no listener.
struct DevicePage {
  const MemoryMap* map = nullptr;
  int slot = -1;
  int off = -1;
  int n = 0;
  MemoryAction action = MemoryAction::ANY;
  const MemoryManagementUnit* unit = nullptr;
  uint32_t installs = 0;
  uint32_t layout = 0;
  // The words of the n cells from off.
  WordCell* words = nullptr;
};

}  // namespace kestrodyn::memory
