#pragma once

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/memory/memory_map.h"
#include "mos6502/clock.h"
#include "mos6502/core6502.h"
#include "support/test_paths.h"
#include "utils/files.h"

namespace kestrodyn::mos6502 {

// Counts the cycles it is given.
class CycleTally final : public Countable {
 public:
  void AdjustClock(int64_t speed) override { clock = speed; }
  void Decrement(int64_t) override {}
  std::string ImA() override { return "tally"; }
  void Increment(int64_t cycles) override { total += cycles; }
  int64_t Horizon() override { return horizon; }

  int64_t total = 0;
  int64_t clock = 0;
  int64_t horizon = 0;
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

  int64_t GetMemIndex() override { return slot_; }
  memory::MemoryMap& GetMemoryMap() override { return *mm; }
  const std::vector<std::shared_ptr<Countable>>& GetCycleCounter() override { return counters_; }
  bool WaitForWorld() override { return false; }
  bool QuietWithoutAttention() override { return quiet; }
  bool IsPaused() override { return paused; }
  void WaitAdd(std::chrono::nanoseconds d) override { waited += d; }

  void Poke(int addr, const std::vector<uint64_t>& bytes) {
    for (uint64_t b : bytes) mm->WriteInterpreterMemory(slot_, addr++, b);
  }
  uint64_t Peek(int addr) { return mm->ReadInterpreterMemory(slot_, addr); }
  void SetCounters(std::vector<std::shared_ptr<Countable>> counters) { counters_ = std::move(counters); }

  int slot_;
  std::unique_ptr<memory::MemoryMap> mm;
  std::shared_ptr<memory::MemoryBlock> ram;
  std::shared_ptr<CycleTally> tally = std::make_shared<CycleTally>();
  bool paused = false;
  bool quiet = false;
  std::chrono::nanoseconds waited{0};

 private:
  std::vector<std::shared_ptr<Countable>> counters_;
};

// One machine for a whole test program: a memory map is large to build.
inline TestMachine& SharedMachine() {
  static TestMachine machine;
  return machine;
}

// Runs one instruction placed at addr; returns its cycles as counted.
inline int64_t Step(Core6502& cpu, TestMachine& m, const std::vector<uint64_t>& code, int addr = 0x300) {
  m.Poke(addr, code);
  cpu.PC = addr;
  cpu.Halted = false;
  const int64_t before = m.tally->total;
  cpu.FetchExecute();
  return m.tally->total - before;
}

// A processor test program of the outside test data; empty when absent.
inline std::vector<uint8_t> LoadTestImage(const std::string& name) {
  auto bytes = utils::ReadBinaryFile(std::string(kestrodyn::testing::TestDataDir()) + "/cpu/" + name);
  return bytes.Ok() ? std::move(bytes).Value() : std::vector<uint8_t>{};
}

// Puts a test program's image into the machine's 64 K and starts the
// processor at its entry, $0400, with an empty stack.
inline void StartImage(Core6502& cpu, TestMachine& m, const std::vector<uint8_t>& image) {
  for (size_t i = 0; i < image.size(); ++i) m.mm->WriteInterpreterMemory(m.slot_, static_cast<int>(i), image[i]);
  cpu.PC = 0x400;
  cpu.SP = 0x1FF;
  cpu.Halted = false;
}

}  // namespace kestrodyn::mos6502
