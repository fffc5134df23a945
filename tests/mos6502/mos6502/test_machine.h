#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/memory/memory_map.h"
#include "mos6502/core6502.h"

namespace kestrodyn::mos6502 {

// Counts the cycles it is given.
class CycleTally final : public Countable {
 public:
  void AdjustClock(int64_t speed) override { clock = speed; }
  void Decrement(int64_t) override {}
  std::string ImA() override { return "tally"; }
  void Increment(int64_t cycles) override { total += cycles; }

  int64_t total = 0;
  int64_t clock = 0;
};

// A slot's interpreter as the processor sees it, over a slot whose 64 K is
// one RAM block mapped through the slot's bank-switching unit.
class TestMachine final : public SlotInterpreter {
 public:
  explicit TestMachine(int slot = 0) : slot_(slot), mm(memory::NewMemoryMap()) {
    auto& mmu = mm->BlockMapper(slot);
    ram = memory::NewMemoryBlockRAM(mm.get(), slot * 0x100000, 0, 0x10000, true, "main.all", 0);
    mmu.Register(ram);
    mmu.SetBankREAD(0, 256, ram);
    mmu.SetBankWRITE(0, 256, ram);
    counters_.push_back(tally);
  }

  int GetMemIndex() override { return slot_; }
  memory::MemoryMap* GetMemoryMap() override { return mm.get(); }
  const std::vector<std::shared_ptr<Countable>>& GetCycleCounter() override { return counters_; }
  bool WaitForWorld() override { return false; }
  bool IsPaused() override { return paused; }
  void WaitAdd(std::chrono::nanoseconds d) override { waited += d; }

  void Poke(int addr, std::vector<uint64_t> bytes) {
    for (uint64_t b : bytes) mm->WriteInterpreterMemory(slot_, addr++, b);
  }
  uint64_t Peek(int addr) { return mm->ReadInterpreterMemory(slot_, addr); }
  void DropCounters() { counters_.clear(); }

  int slot_;
  std::unique_ptr<memory::MemoryMap> mm;
  std::shared_ptr<memory::MemoryBlock> ram;
  std::shared_ptr<CycleTally> tally = std::make_shared<CycleTally>();
  bool paused = false;
  std::chrono::nanoseconds waited{0};

 private:
  std::vector<std::shared_ptr<Countable>> counters_;
};

}  // namespace kestrodyn::mos6502
