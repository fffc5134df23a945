// Emulated speed of a built slot on I/O-heavy code: soft switches, the
// speaker, the keyboard latch, the disk latch and the slot ROM space, against
// plain RAM code on the same slot.

#include <benchmark/benchmark.h>

#include "core/hardware/diskii_functions.h"
#include "hardware/test_host.h"

namespace kestrodyn::hardware {
namespace {

using testing::TestHost;

// With a 140 KB disk of zeros in drive 1.
struct Slot {
  testing::TestRoms roms;
  std::unique_ptr<memory::MemoryMap> mm = memory::NewMemoryMap();
  TestHost host{mm.get(), 0};
  Slot() {
    host.Load("apple2.yaml");
    DiskInsertBin(host, 0, std::vector<uint8_t>(143360), "bench.dsk", false);
  }
};

void Run(benchmark::State& state, const std::vector<uint64_t>& loop) {
  Slot s;
  for (size_t i = 0; i < loop.size(); i++) s.host.SetWord(0x800 + static_cast<int>(i), loop[i]);
  mos6502::Core6502& cpu = s.host.GetCPU();
  cpu.PC = 0x800;
  cpu.Halted = false;
  int64_t cycles = 0;
  for (auto _ : state) {
    const int64_t before = cpu.GlobalCycles;
    for (int n = 0; n < 10000; n++) cpu.FetchExecute();
    cycles += cpu.GlobalCycles - before;
  }
  state.counters["emulated_MHz"] = benchmark::Counter(static_cast<double>(cycles) / 1e6, benchmark::Counter::kIsRate);
}

// LDA $C030; STA $C054; LDA $C000; BIT $C010; LDA $C055; LDA $C083; LDA $C082; JMP $0800
void BM_IOHeavyLoop(benchmark::State& state) {
  Run(state, {0xAD, 0x30, 0xC0, 0x8D, 0x54, 0xC0, 0xAD, 0x00, 0xC0, 0x2C, 0x10, 0xC0, 0xAD, 0x55,
              0xC0, 0xAD, 0x83, 0xC0, 0xAD, 0x82, 0xC0, 0x4C, 0x00, 0x08});
}
BENCHMARK(BM_IOHeavyLoop);

// The same without the language card: LDA $C030; STA $C054; LDA $C000; BIT $C010; LDA $C055; JMP $0800
void BM_SwitchLoop(benchmark::State& state) {
  Run(state, {0xAD, 0x30, 0xC0, 0x8D, 0x54, 0xC0, 0xAD, 0x00, 0xC0, 0x2C, 0x10, 0xC0, 0xAD, 0x55, 0xC0, 0x4C, 0x00,
              0x08});
}
BENCHMARK(BM_SwitchLoop);

// Reading a disk with the motor on, between speaker clicks and switches:
// LDA $C0E9; loop: LDA $C0EC; LDA $C030; STA $C054; LDA $C0EC; LDA $C055; JMP loop
void BM_DiskLatchLoop(benchmark::State& state) {
  Run(state, {0xAD, 0xE9, 0xC0, 0xAD, 0xEC, 0xC0, 0xAD, 0x30, 0xC0, 0x8D, 0x54, 0xC0, 0xAD, 0xEC, 0xC0, 0xAD, 0x55,
              0xC0, 0x4C, 0x03, 0x08});
}
BENCHMARK(BM_DiskLatchLoop);

// Reads of a card's ROM, each through the $C100-$CFFF firmware logic:
// LDA $C600; LDA $C6FF; LDA $C601; JMP $0800
void BM_SlotROMLoop(benchmark::State& state) {
  Run(state, {0xAD, 0x00, 0xC6, 0xAD, 0xFF, 0xC6, 0xAD, 0x01, 0xC6, 0x4C, 0x00, 0x08});
}
BENCHMARK(BM_SlotROMLoop);

// LDA $2000,X; STA $3000,X; INX; JMP $0800
void BM_RAMLoop(benchmark::State& state) {
  Run(state, {0xBD, 0x00, 0x20, 0x9D, 0x00, 0x30, 0xE8, 0x4C, 0x00, 0x08});
}
BENCHMARK(BM_RAMLoop);

}  // namespace
}  // namespace kestrodyn::hardware
