// Reads and writes through a slot's machine path with one RAM block mapped
// over the whole 64 K and change capture off: the path every emulated cycle
// of a running processor takes.
#include <benchmark/benchmark.h>

#include "core/memory/memory_map.h"

using namespace kestrodyn::memory;

namespace {

struct Machine {
  std::unique_ptr<MemoryMap> mm = NewMemoryMap();
  std::shared_ptr<MemoryBlock> ram = NewMemoryBlockRAM(mm.get(), 3 * 0x100000, 0, 0x10000, true, "main.all", 0);
  Machine() {
    auto& unit = mm->BlockMapper(3);
    unit.Register(ram);
    unit.SetBankREAD(0, 256, ram);
    unit.SetBankWRITE(0, 256, ram);
    for (int a = 0; a < 0x10000; a++) mm->WriteInterpreterMemory(3, a, a & 0xFF);
  }
};

// The address step: 1 walks memory in order, as instruction fetches mostly
// do; 0x101 scatters over all 64 K words (512 KiB, more than a level-1 cache).
void BM_MachineRead(benchmark::State& state) {
  Machine m;
  const int step = static_cast<int>(state.range(0));
  uint64_t sum = 0;
  int addr = 0;
  for (auto _ : state) {
    sum += m.mm->ReadInterpreterMemory(3, addr);
    addr = (addr + step) & 0xFFFF;
  }
  benchmark::DoNotOptimize(sum);
  state.counters["ns/read"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MachineRead)->Arg(1)->Arg(0x101);

void BM_MachineWrite(benchmark::State& state) {
  Machine m;
  const int step = static_cast<int>(state.range(0));
  int addr = 0;
  uint64_t v = 0;
  for (auto _ : state) {
    m.mm->WriteInterpreterMemory(3, addr, v & 0xFF);
    addr = (addr + step) & 0xFFFF;
    v += 7;
  }
  state.counters["ns/write"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MachineWrite)->Arg(1)->Arg(0x101);

// Writes into a page without a bank: the flat word of the slot area.
void BM_UnmappedWrite(benchmark::State& state) {
  auto mm = NewMemoryMap();
  int addr = 0;
  uint64_t v = 0;
  for (auto _ : state) {
    mm->WriteInterpreterMemory(3, addr, v & 0xFF);
    addr = (addr + 0x101) & 0xFFFF;
    v += 7;
  }
  state.counters["ns/write"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UnmappedWrite);

}  // namespace
