// The cost of a write on a shared slot: the change log hands every write to the share's Post, which queues it
// for the sender; compared with the same write on a slot that is not shared.
#include <benchmark/benchmark.h>

#include "core/memory/memory_map.h"
#include "core/memory/share_service.h"
#include "fastserv/server.h"

using namespace kestrodyn;
using namespace kestrodyn::memory;

namespace {

struct Machine {
  std::unique_ptr<MemoryMap> mm = NewMemoryMap();
  std::shared_ptr<MemoryBlock> ram = NewMemoryBlockRAM(mm.get(), 3 * 0x100000, 0, 0x10000, true, "main.all", 0);
  std::unique_ptr<ShareService> share;
  Machine(bool shared) {
    auto& unit = mm->BlockMapper(3);
    unit.Register(ram);
    unit.SetBankREAD(0, 256, ram);
    unit.SetBankWRITE(0, 256, ram);
    mm->CreateMemoryHint(3, "text", {{.Base = 0x400, .Size = 0x400}});
    if (shared) {
      share = NewShareService(*mm, [](const std::string&) -> std::unique_ptr<ShareServer> {
        return fastserv::NewServer("127.0.0.1:0");
      });
      if (share->Start(nullptr, 3, 0)) share.reset();
    }
  }
};

// Writes to the text screen, a hinted area whose changes travel to viewers.
void BM_SlotWrite(benchmark::State& state) {
  Machine m(state.range(0) != 0);
  if (state.range(0) && !m.share) {
    state.SkipWithError("share did not start");
    return;
  }
  int addr = 0;
  uint64_t v = 0;
  for (auto _ : state) {
    m.mm->WriteInterpreterMemory(3, 0x400 + addr, v & 0xFF);
    addr = (addr + 1) & 0x3FF;
    v += 7;
  }
  state.counters["ns/write"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  if (m.share) state.counters["dropped"] = static_cast<double>(m.share->Dropped());
}
BENCHMARK(BM_SlotWrite)->Arg(0)->Arg(1)->ArgName("shared");

// Post alone: one change queued for the sender.
void BM_Post(benchmark::State& state) {
  Machine m(true);
  if (!m.share) {
    state.SkipWithError("share did not start");
    return;
  }
  MemoryChange c;
  c.Index = 3;
  c.Global = 3 * 0x100000 + 0x400;
  c.Value = {0x41};
  for (auto _ : state) m.share->Post(c);
  state.counters["ns/post"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Post);

}  // namespace
