#pragma once

#include <cstdint>
#include <memory>

#include "core/memory/memory_control_block.h"
#include "core/memory/memory_map.h"

namespace kestrodyn::hires::testing {

// A block of n words in a fresh memory map's global area.
struct Block {
  explicit Block(int64_t n, int64_t start = 0x40000) : mm(memory::NewMemoryMap()), block(mm.get()) {
    block.Add(mm->BlockRead(start, n), start);
  }
  std::unique_ptr<memory::MemoryMap> mm;
  memory::MemoryControlBlock block;
};

}  // namespace kestrodyn::hires::testing
