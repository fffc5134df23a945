#pragma once

#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

#include "core/memory/memory_map.h"

namespace kestrodyn::memory::testing {

// Records every write the map reports for one slot.
struct HookRecorder {
  std::vector<std::tuple<int, int64_t, uint64_t>> calls;
  void Attach(MemoryMap& mm, int slot) {
    mm.SetCallback([this](int s, int64_t g, uint64_t v) { calls.emplace_back(s, g, v); }, slot);
  }
};

// A slot whose whole 64 K is one RAM block, as the tests of the machine path need.
inline std::shared_ptr<MemoryBlock> MapFlatRAM(MemoryMap& mm, int slot) {
  auto ram = NewMemoryBlockRAM(&mm, slot * 0x100000, 0, 0x10000, true, "main.all", 0);
  auto& unit = mm.BlockMapper(slot);
  unit.Register(ram);
  unit.SetBankREAD(0, 256, ram);
  unit.SetBankWRITE(0, 256, ram);
  return ram;
}

}  // namespace kestrodyn::memory::testing
