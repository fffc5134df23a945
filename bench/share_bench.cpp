// The cost of a write on a shared slot: the change log queues every write on the share's ring for the sender;
// compared with the same write on a slot that is not shared.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <ctime>
#include <random>

// Before any using-directive: GoogleTest's own names must stay unambiguous.
#include "core/interpreter/dialect_registry.h"
#include "core/interpreter/interpreter.h"
#include "encoding/ffpak/ffpak.h"
#include "freeze/freeze_state.h"
#include "hardware/test_host.h"
#include "interpreter/test_dialect.h"
#include "linkweave/client/line_socket.h"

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
        const int fd = kestrodyn::testing::DialFrom(1, port);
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
    const int fd = kestrodyn::testing::DialFrom(2, port);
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

// Host CPU per byte a user sends, in a booted slot and in one whose cells that users may write all hold
// incompressible words (as a user's 4 MB of "D" leave them). Each round the user changes the slot with one write
// and asks for a snapshot, the costliest answer there is, and waits up to a little over a second (one snapshot
// a second per user) for it. The counter is the host's CPU (the process's, less the user's own task and less
// what the host spends idle) over every byte the user sent, its handshake and hello included; the goal is at
// most 5 ms.

namespace {

int64_t ProcessCPUNanos() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (int64_t{u.ru_utime.tv_sec} + u.ru_stime.tv_sec) * 1'000'000'000 +
         (int64_t{u.ru_utime.tv_usec} + u.ru_stime.tv_usec) * 1000;
}

int64_t ThreadCPUNanos() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

// A booted slot whose share freezes it for real.
struct FrozenSlot final : ShareControl {
  static constexpr int kSlot = 0;
  FrozenSlot() : mm(NewMemoryMap()) {
    interpreter::RegisterDialect("test", [this] { return dialect; });
    if (auto made = interpreter::NewInterpreter("main", dialect, nullptr, *mm, kSlot, "apple2.yaml")) ent = *made;
  }
  ~FrozenSlot() override { interpreter::RegisterDialect("test", nullptr); }
  std::vector<uint8_t> Freeze(int) override {
    auto st = freeze::NewFreezeState(*ent, false);
    return st ? st->SaveToBytes() : std::vector<uint8_t>{};
  }
  void Halt(int) override {}
  void InjectCommands(int, const std::string&) override {}
  void ResumeTheWorld(int) override {}
  void StopTheWorld(int) override {}

  hardware::testing::TestRoms roms;
  std::unique_ptr<MemoryMap> mm;
  std::shared_ptr<interpreter::testing::TestDialect> dialect = std::make_shared<interpreter::testing::TestDialect>();
  std::shared_ptr<interpreter::Interpreter> ent;
};

struct Wire {
  std::unique_ptr<lwclient::LineSocket> conn;
  int64_t sent = 0;
  bool Send(const std::vector<uint8_t>& message) {
    std::vector<uint8_t> w = ffpak::FFPack(message);
    w.push_back('\r');
    w.push_back('\n');
    sent += static_cast<int64_t>(w.size());
    return !conn->WriteAll(w);
  }
  // Waits at most `bound` for a message with the code.
  bool Await(uint8_t code, std::chrono::milliseconds bound) {
    std::vector<uint8_t> line;
    const auto end = std::chrono::steady_clock::now() + bound;
    while (std::chrono::steady_clock::now() < end) {
      auto st = conn->ReadLine(line, std::chrono::milliseconds(20));
      if (st == lwclient::LineSocket::Status::Line) {
        if (!line.empty() && line[0] == code) return true;
      } else if (st != lwclient::LineSocket::Status::Timeout) {
        return false;
      }
    }
    return false;
  }
};

std::unique_ptr<Wire> Join(int port, const std::string& name) {
  auto c = lwclient::LineSocket::Dial("127.0.0.1", port, 64 << 20);
  if (!c.Ok()) return nullptr;
  auto w = std::make_unique<Wire>();
  w->conn = std::move(c).Value();
  if (!w->Send({name.begin(), name.end()}) || !w->Await('H', std::chrono::seconds(5))) return nullptr;
  return w;
}

void BM_SnapshotCPUPerByte(benchmark::State& state) {
  FrozenSlot slot;
  if (!slot.ent) return state.SkipWithError("no slot");
  auto control = std::shared_ptr<FrozenSlot>(&slot, [](FrozenSlot*) {});
  auto share = NewShareService(*slot.mm, [](const std::string&) -> std::unique_ptr<ShareServer> {
    return fastserv::NewServer("127.0.0.1:0");
  });
  if (share->Start(control, FrozenSlot::kSlot, 0)) return state.SkipWithError("share did not start");
  const int port = static_cast<fastserv::Server*>(share->Server())->BoundPort();
  if (state.range(0)) {
    std::mt19937_64 random(42);
    for (int a = 0xB9F43; a < kSlotWords; ++a) slot.mm->WriteInterpreterMemorySilent(FrozenSlot::kSlot, a, random());
  }
  // Another user has had the first snapshot: what the last one cost is known.
  if (auto first = Join(port, "Ffirst"); !first || !first->Send({'@', '0'}) || !first->Await('A', std::chrono::seconds(30)))
    return state.SkipWithError("no first snapshot");

  auto user = Join(port, "Fuser");
  if (!user) return state.SkipWithError("no welcome");
  // What the host spends with nobody asking (the sender's and the server's own turns), taken off what follows.
  const auto idleFrom = std::chrono::steady_clock::now();
  const int64_t idleCPU = ProcessCPUNanos(), idleOwn = ThreadCPUNanos();
  std::this_thread::sleep_for(std::chrono::seconds(3));
  const double idlePerSecond =
      static_cast<double>((ProcessCPUNanos() - idleCPU) - (ThreadCPUNanos() - idleOwn)) /
      std::chrono::duration<double>(std::chrono::steady_clock::now() - idleFrom).count();
  const auto from = std::chrono::steady_clock::now();
  const int64_t cpuBefore = ProcessCPUNanos(), ownBefore = ThreadCPUNanos();
  const uint64_t madeBefore = share->SnapshotsMade();
  int64_t answered = 0;
  uint8_t v = 0;
  for (auto _ : state) {
    // A write of the key count cell (0xB9F54), then the request.
    if (!user->Send({'D', 0x10, 0x54, 0x9F, 0x0B, ++v}) || !user->Send({'@', '0'})) return state.SkipWithError("gone");
    if (user->Await('A', std::chrono::milliseconds(1100))) answered++;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
  const double host = static_cast<double>((ProcessCPUNanos() - cpuBefore) - (ThreadCPUNanos() - ownBefore)) -
                      idlePerSecond * seconds;
  // The host counts the user's side of the TCP handshake among what it sent.
  const double sent = static_cast<double>(user->sent + fastserv::Client::kHandshakeBytes);
  state.counters["host_ms_per_byte"] = host / 1e6 / sent;
  state.counters["idle_ms_per_s"] = idlePerSecond / 1e6;
  state.counters["snapshots"] = static_cast<double>(share->SnapshotsMade() - madeBefore);
  state.counters["answered"] = static_cast<double>(answered);
  state.counters["bytes_sent"] = sent;
  share.reset();
}
BENCHMARK(BM_SnapshotCPUPerByte)->Arg(0)->Arg(1)->ArgName("hostile")->Iterations(16)->Unit(benchmark::kMillisecond);

}  // namespace
