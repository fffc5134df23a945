// The cost of a write on a shared slot: the change log queues every write on the share's ring for the sender;
// compared with the same write on a slot that is not shared.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "core/memory/memory_map.h"
#include "core/memory/share_service.h"
#include "fastserv/server.h"

using namespace kestrodyn;
using namespace kestrodyn::memory;

namespace {

// Users come and go without a producer behind the slot.
struct NoControl final : ShareControl {
  std::vector<uint8_t> Freeze(int) override { return {}; }
  void Halt(int) override {}
  void InjectCommands(int, const std::string&) override {}
  void ResumeTheWorld(int) override {}
  void StopTheWorld(int) override {}
};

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
      if (share->Start(std::make_shared<NoControl>(), 3, 0)) share.reset();
    }
  }
};

// Runs `burst` calls of `op` per iteration, timed, then waits untimed until the sender has taken them, so
// each burst finds the ring with room: the cost of the enqueue on the writing task.
template <class Op>
void Bursts(benchmark::State& state, ShareService& share, Op op) {
  constexpr int kBurst = 2048;
  for (auto _ : state) {
    const uint64_t before = share.Taken();
    for (int i = 0; i < kBurst; ++i) op(i);
    state.PauseTiming();
    for (int i = 0; i < 10000 && share.Taken() < before + kBurst; ++i)
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kBurst);
}

// Writes to the text screen, a hinted area whose changes travel to viewers: unshared, and shared in bursts.
void BM_SlotWrite(benchmark::State& state) {
  Machine m(state.range(0) != 0);
  if (state.range(0) && !m.share) {
    state.SkipWithError("share did not start");
    return;
  }
  uint64_t v = 0;
  auto write = [&](int i) { m.mm->WriteInterpreterMemory(3, 0x400 + (i & 0x3FF), (v += 7) & 0xFF); };
  if (m.share) {
    Bursts(state, *m.share, write);
    state.counters["ns/write"] = benchmark::Counter(static_cast<double>(state.items_processed()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["dropped"] = static_cast<double>(m.share->Dropped());
    return;
  }
  int i = 0;
  for (auto _ : state) write(i++);
  state.counters["ns/write"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SlotWrite)->Arg(0)->Arg(1)->ArgName("shared");

// Writes without a pause: once the ring is full the writer goes at the sender's pace.
void BM_SlotWriteSustained(benchmark::State& state) {
  Machine m(true);
  if (!m.share) {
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
  state.counters["dropped"] = static_cast<double>(m.share->Dropped());
}
BENCHMARK(BM_SlotWriteSustained)->UseRealTime();

// Post alone: one change queued for the sender, in bursts.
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
  Bursts(state, *m.share, [&](int) { m.share->Post(c); });
  state.counters["ns/post"] = benchmark::Counter(static_cast<double>(state.items_processed()),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Post);

}  // namespace

// The processor on the public functional test in a slot that is shared (every write goes through Post)
// against the same slot unshared: the emulated speed sharing costs.
#include "core/settings/settings.h"
#include "mos6502/test_machine.h"
#include "utils/files.h"

#include <cstdlib>

namespace {

std::vector<uint8_t> FunctionalTestImage() { return kestrodyn::mos6502::LoadTestImage("6502_functional_test.bin"); }

void BM_FunctionalTestShared(benchmark::State& state) {
  using namespace kestrodyn::mos6502;
  const auto image = FunctionalTestImage();
  if (image.size() != 0x10000) {
    state.SkipWithError("6502_functional_test.bin not found in the test data");
    return;
  }
  settings::PBState[0].store(true);
  TestMachine m;
  m.mm->CreateMemoryHint(0, "text", {{.Base = 0x400, .Size = 0x400}});
  std::unique_ptr<ShareService> share;
  if (state.range(0)) {
    share = NewShareService(*m.mm, [](const std::string&) -> std::unique_ptr<ShareServer> {
      return fastserv::NewServer("127.0.0.1:0");
    });
    if (share->Start(nullptr, 0, 0)) {
      state.SkipWithError("share did not start");
      return;
    }
  }
  auto cpu = NewCore65C02(&m, 0, 0, 0, 0, 0, 0x1FF);
  cpu->ExecBreakpoint.Set(0x3469, true);
  cpu->SetWarp(100000.0);
  int64_t cycles = 0;
  for (auto _ : state) {
    StartImage(*cpu, m, image);
    cpu->ResetSliced();
    const int64_t before = cpu->GlobalCycles;
    FEResponse r;
    do r = cpu->ExecuteSliced();
    while (r == FE_OK || r == FE_SLEEP);
    cycles += cpu->GlobalCycles - before;
  }
  state.counters["emulated_MHz"] = benchmark::Counter(static_cast<double>(cycles) / 1e6, benchmark::Counter::kIsRate);
  if (share) state.counters["dropped"] = static_cast<double>(share->Dropped());
  settings::PBState[0].store(false);
}
BENCHMARK(BM_FunctionalTestShared)->Arg(0)->Arg(1)->ArgName("shared")->Unit(benchmark::kMillisecond);

}  // namespace

// A user's hello, alone and while 16 tasks flood the share's port with connections that never say hello: the time from
// the user's connect to the welcome. The flood comes from one address (127.0.0.1), the user from another
// (127.0.0.2), as an attacker and a user would.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <string>
#include <vector>

#include "support/dial_from.h"

namespace {

// Says hello under a name of its own and waits at most 5 s for the welcome; true when it came.
bool Hello(int fd, int64_t n) {
  const std::string hello = "Fuser" + std::to_string(n) + "\r\n";
  if (send(fd, hello.data(), hello.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(hello.size())) return false;
  char reply[8];
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, 5000) <= 0) return false;
  return recv(fd, reply, sizeof reply, 0) >= 1 && reply[0] == 'H';
}

void BM_HelloDuringFlood(benchmark::State& state) {
  Machine m(true);
  if (!m.share) {
    state.SkipWithError("share did not start");
    return;
  }
  const int port = static_cast<fastserv::Server*>(m.share->Server())->BoundPort();
  const int flooders = static_cast<int>(state.range(0));
  constexpr size_t kHeld = 32;  // each flooder's silent connections, the oldest closed for each new one
  std::atomic<bool> stop{false};
  std::atomic<int64_t> floodConnects{0};
  std::vector<std::jthread> flood;
  for (int t = 0; t < flooders; ++t)
    flood.emplace_back([&] {
      std::deque<int> held;
      while (!stop.load(std::memory_order_relaxed)) {
        const int fd = testing::DialFrom(1, port);
        if (fd < 0) continue;
        floodConnects.fetch_add(1, std::memory_order_relaxed);
        held.push_back(fd);
        if (held.size() > kHeld) {
          close(held.front());
          held.pop_front();
        }
      }
      for (int fd : held) close(fd);
    });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the flood is under way

  double worstMs = 0, worstConnectMs = 0;
  std::vector<double> times;
  int64_t failed = 0, hellos = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const int fd = testing::DialFrom(2, port);
    const auto connected = std::chrono::steady_clock::now();
    worstConnectMs = std::max(worstConnectMs, std::chrono::duration<double, std::milli>(connected - start).count());
    const bool welcomed = fd >= 0 && Hello(fd, hellos++);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (fd >= 0) close(fd);
    if (!welcomed) failed++;
    worstMs = std::max(worstMs, ms);
    times.push_back(ms);
    state.SetIterationTime(ms / 1000);
  }
  const int64_t connects = floodConnects.load();
  stop.store(true);
  flood.clear();
  std::sort(times.begin(), times.end());
  if (!times.empty()) state.counters["p99_ms"] = times[times.size() * 99 / 100];
  state.counters["worst_ms"] = worstMs;
  state.counters["worst_connect_ms"] = worstConnectMs;
  state.counters["not_welcomed"] = static_cast<double>(failed);
  state.counters["flood_connects"] = static_cast<double>(connects);
}
BENCHMARK(BM_HelloDuringFlood)->Arg(0)->Arg(16)->ArgName("flooders")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1000);

}  // namespace
