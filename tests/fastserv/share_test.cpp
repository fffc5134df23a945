#include "core/memory/share_service.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <ctime>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include "core/memory/memory_map.h"
#include "encoding/mempak/mempak.h"
#include "fastserv/server.h"
#include "raw_user.h"
#include "support/assert_ok.h"
#include "support/step_clock.h"
#include "support/wait_until.h"
#include "utils/gzip.h"

namespace kestrodyn::fastserv {
namespace {

using namespace std::chrono_literals;
using memory::MemoryMap;
using memory::ShareService;
using testing::StepClock;
using testing::WaitUntil;

constexpr int kSlot = 2;

class FakeControl final : public memory::ShareControl {
 public:
  std::vector<uint8_t> Freeze(int) override {
    freezes++;
    if (onFreeze) onFreeze();
    return frozen;
  }
  void Halt(int slot) override { Note("halt " + std::to_string(slot)); }
  void InjectCommands(int, const std::string& text) override { Note("type " + text); }
  void ResumeTheWorld(int slot) override { Note("resume " + std::to_string(slot)); }
  void StopTheWorld(int slot) override { Note("stop " + std::to_string(slot)); }

  std::vector<std::string> Calls() {
    std::lock_guard lock(mu);
    return calls;
  }
  std::vector<uint8_t> frozen;
  std::atomic<int> freezes{0};
  std::function<void()> onFreeze;  // set before anyone asks

 private:
  void Note(std::string s) {
    std::lock_guard lock(mu);
    calls.push_back(std::move(s));
  }
  std::mutex mu;
  std::vector<std::string> calls;
};

// Holds a freeze until the test lets it go.
struct Gate {
  void Wait() {
    std::unique_lock lock(mu);
    entered = true;
    cv.notify_all();
    cv.wait(lock, [&] { return open; });
  }
  void AwaitEntered() {
    std::unique_lock lock(mu);
    cv.wait(lock, [&] { return entered; });
  }
  void Open() {
    std::lock_guard lock(mu);
    open = true;
    cv.notify_all();
  }
  std::mutex mu;
  std::condition_variable cv;
  bool entered = false, open = false;
};

memory::ShareServerFactory LoopbackFactory(Clock& clock) {
  return [&clock](const std::string& service) -> std::unique_ptr<memory::ShareServer> {
    (void)service;
    return NewServer("127.0.0.1:0", clock);  // an ephemeral port, whatever the slot's port
  };
}

class ShareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& unit = mm->BlockMapper(kSlot);
    unit.Register(ram);
    unit.SetBankREAD(0, 256, ram);
    unit.SetBankWRITE(0, 256, ram);
    mm->CreateMemoryHint(kSlot, "text", {{.Base = 0x400, .Size = 0x400}});
    mm->CreateMemoryHint(kSlot, "hires", {{.Base = 0x2000, .Size = 0x2000}});
    share = memory::NewShareService(*mm, LoopbackFactory(clock), clock);
    Error err = share->Start(control, kSlot, 8582);
    ASSERT_OK(err);
    port = static_cast<Server*>(share->Server())->BoundPort();
  }
  void TearDown() override { share.reset(); }

  std::unique_ptr<RawUser> Join(const std::string& name) {
    auto u = std::make_unique<RawUser>(port);
    const int before = share->Connections();
    u->Send("F" + name);
    EXPECT_EQ(u->Next(), "H");
    // Lines are read only once the connect is handled, so the answer shows the arrival has been counted as a
    // change of the slot as well as a connection: a snapshot made after Join stands for it.
    u->Send("I");
    EXPECT_EQ(u->Next(), "J");
    EXPECT_EQ(share->Connections(), before + 1);
    return u;
  }
  // Ticks the injected clock until a batch arrives.
  Bytes NextBatch(RawUser& u) {
    Bytes m;
    for (int i = 0; i < 400; ++i) {
      clock.Advance(ShareService::kTick);
      if (u.NextBytes(m, 10ms) != "<timeout>") return m;
    }
    return {};
  }
  Bytes Reply(RawUser& u, const Bytes& request) {
    u.Send(request);
    Bytes m;
    u.NextBytes(m);
    return m;
  }

  StepClock clock;
  std::unique_ptr<MemoryMap> mm = memory::NewMemoryMap();
  std::shared_ptr<memory::MemoryBlock> ram =
      memory::NewMemoryBlockRAM(mm.get(), MemoryMap::MEMBASE(kSlot), 0, 0x10000, true, "main.all", 0);
  std::shared_ptr<FakeControl> control = std::make_shared<FakeControl>();
  std::unique_ptr<ShareService> share;
  int port = 0;
};

memory::MemoryChange Change(int offset, std::vector<uint64_t> words) {
  memory::MemoryChange c;
  c.Index = kSlot;
  c.Global = MemoryMap::MEMBASE(kSlot) + offset;
  c.Value = std::move(words);
  return c;
}

TEST_F(ShareTest, StreamsHintedChangesInFiveMillisecondBatches) {
  auto u = Join("viewer");
  share->Post(Change(0x300, {9}));  // machine memory outside every hint
  share->Post(Change(0x400, {0x41}));
  EXPECT_EQ(NextBatch(*u), (Bytes{0x42, 0, 0, 1, 0x08, 0x00, 0x04, 0x41}));
  share->Post(Change(0xB9F54, {7}));  // the global area always travels
  EXPECT_EQ(NextBatch(*u), (Bytes{0x42, 0, 0, 1, 0x10, 0x54, 0x9F, 0x0B, 0x07}));
  EXPECT_EQ(u->Next(30ms), "<timeout>");  // nothing changed, nothing sent
}

TEST_F(ShareTest, SlotWritesReachTheSenderThroughTheChangeLog) {
  auto u = Join("viewer");
  EXPECT_TRUE(mm->IsSlotShared(kSlot));
  mm->WriteInterpreterMemory(kSlot, 0x300, 9);
  mm->WriteInterpreterMemory(kSlot, 0x400, 0x41);  // logged by the bank and the machine path, sent once
  EXPECT_EQ(NextBatch(*u), (Bytes{0x42, 0, 0, 1, 0x08, 0x00, 0x04, 0x41}));
  mm->CreateMemoryHint(kSlot, "page", {{.Base = 0x300, .Size = 1}});  // a hint made while sharing
  clock.Advance(ShareService::kTick);
  ASSERT_TRUE(WaitUntil([&] {
    mm->WriteInterpreterMemory(kSlot, 0x300, 9);
    clock.Advance(ShareService::kTick);
    Bytes m;
    return u->NextBytes(m, 10ms) != "<timeout>" && m == Bytes{0x42, 0, 0, 1, 0x08, 0x00, 0x03, 0x09};
  }));
}

TEST_F(ShareTest, ShortRunsAsRecordsLongRunsAsBlocks) {
  auto u = Join("viewer");
  share->Post(Change(0x2000, {1, 2, 3}));
  Bytes want = {0x42, 0, 0, 3};
  for (int i = 0; i < 3; ++i) {
    auto rec = mempak::Encode(0, 0x2000 + i, i + 1, false);
    want.insert(want.end(), rec.begin(), rec.end());
  }
  EXPECT_EQ(NextBatch(*u), want);

  share->Post(Change(0x2000, {1, 2, 3, 4}));
  Bytes four = NextBatch(*u);
  ASSERT_GE(four.size(), 8u);
  EXPECT_EQ(four[3], 1);
  EXPECT_EQ(four[4], 0x18);
  const size_t len = (four[5] << 16) | (four[6] << 8) | four[7];
  ASSERT_EQ(four.size(), 8 + len);
  auto block = mempak::DecodeBlock(std::span(four).subspan(8));
  EXPECT_EQ(block.address, 0x2000);
  EXPECT_EQ(block.words, (std::vector<uint64_t>{1, 2, 3, 4}));
}

// Walks the items of a batch: each block item's address and words.
std::vector<mempak::DecodedBlock> BlockItems(const Bytes& batch, uint32_t& count) {
  std::vector<mempak::DecodedBlock> out;
  count = (batch[1] << 16) | (batch[2] << 8) | batch[3];
  size_t at = 4;
  while (at < batch.size()) {
    EXPECT_EQ(batch[at], 0x18);
    const size_t len = (batch[at + 1] << 16) | (batch[at + 2] << 8) | batch[at + 3];
    out.push_back(mempak::DecodeBlock(std::span(batch).subspan(at + 4, len)));
    at += 4 + len;
  }
  return out;
}

TEST_F(ShareTest, RunsBeyondSixteenBitsSplitIntoItems) {
  auto u = Join("viewer");
  std::vector<uint64_t> words(70000);
  for (size_t i = 0; i < words.size(); ++i) words[i] = (i * 2654435761u) & 0xFF;
  mm->BlockWrite(MemoryMap::MEMBASE(kSlot) + 0x30000, words);
  Bytes batch = NextBatch(*u);
  ASSERT_FALSE(batch.empty());
  uint32_t count = 0;
  auto items = BlockItems(batch, count);
  ASSERT_EQ(count, 2u);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].address, 0x30000);
  EXPECT_EQ(items[0].words.size(), 65535u);
  EXPECT_EQ(items[1].address, 0x30000 + 65535);
  std::vector<uint64_t> joined = items[0].words;
  joined.insert(joined.end(), items[1].words.begin(), items[1].words.end());
  EXPECT_EQ(joined, words);
}

TEST_F(ShareTest, SnapshotIsTheGzippedFreeze) {
  control->frozen = {'s', 't', 'a', 't', 'e', 0, 1, 2, 0xFF};
  auto u = Join("viewer");
  Bytes reply = Reply(*u, B("@1"));
  ASSERT_FALSE(reply.empty());
  EXPECT_EQ(reply[0], 'A');
  auto content = utils::UnGZIPBytes(std::span(reply).subspan(1));
  ASSERT_OK(content);
  EXPECT_EQ(*content, control->frozen);
}

// A "D" message of one write record with n address bytes (little-endian) and a one-byte value.
Bytes WriteRecord(int n, uint32_t addr, uint8_t value) {
  Bytes m = {'D', static_cast<uint8_t>((n - 1) * 8)};
  for (int i = 0; i < n; ++i) m.push_back(static_cast<uint8_t>(addr >> (8 * i)));
  m.push_back(value);
  return m;
}

TEST_F(ShareTest, UsersWriteOnlyTheInputCells) {
  auto owner = Join("olga");
  auto other = Join("mallory");
  const int64_t base = MemoryMap::MEMBASE(kSlot);
  std::vector<uint64_t> before(memory::kSlotWords);
  for (int a = 0; a < memory::kSlotWords; ++a) before[a] = mm->R(base + a);
  struct Case {
    uint32_t addr;
    int bytes;
    int written = -1;  // the offset that may change, if any
  } cases[] = {
      {.addr = 0x42, .bytes = 1},          {.addr = 0x300, .bytes = 2},
      {.addr = 0x300, .bytes = 4},         {.addr = 0xB9F42, .bytes = 3},
      {.addr = 0xB9F42, .bytes = 4},       {.addr = 0xB9F43, .bytes = 3, .written = 0xB9F43},
      {.addr = 0xB9F43, .bytes = 4, .written = 0xB9F43}, {.addr = 0xFFFFF, .bytes = 3, .written = 0xFFFFF},
      {.addr = 0x100000, .bytes = 3},      {.addr = 0x100300, .bytes = 3},
      {.addr = 0x100800, .bytes = 4},      {.addr = 0x1B9F50, .bytes = 3},
      {.addr = 0xFFFFFFFF, .bytes = 4},
  };
  uint8_t value = 1;
  for (const Case& c : cases) {
    // What a user may write is written by the owner and by the others alike.
    for (RawUser* u : {other.get(), owner.get()}) {
      u->Send(WriteRecord(c.bytes, c.addr, value));
      u->Send(WriteRecord(3, 0xB9F50, value));  // handled after it: the record has been dealt with
      ASSERT_TRUE(WaitUntil([&] { return mm->R(base + 0xB9F50) == value; })) << std::hex << c.addr;
      if (c.written >= 0) {
        EXPECT_EQ(mm->R(base + c.written), value) << std::hex << c.addr;
        before[c.written] = value;
      }
      before[0xB9F50] = value;
      ++value;
    }
  }
  for (int a = 0; a < memory::kSlotWords; ++a) ASSERT_EQ(mm->R(base + a), before[a]) << std::hex << a;
}

TEST_F(ShareTest, ForgedHostMessagesReachNoViewer) {
  auto viewer = Join("viewer");
  auto forger = Join("forger");
  const Bytes forged[] = {{'B', 0, 0, 1, 0x08, 0x00, 0x04, 0x41}, {'A', 0x1F, 0x8B}, {'E', 1, 2},
                          {'N'}, {'P'}, {0x00}};
  for (const Bytes& m : forged) forger->Send(m);
  forger->Send("Zchat");  // a code users pass among themselves still travels
  Bytes m;
  EXPECT_EQ(viewer->NextBytes(m), "Zchat");
  EXPECT_EQ(forger->NextBytes(m), "Zchat");
}

// The next n messages of a user, in the order they came.
std::vector<std::string> NextMessages(RawUser& u, int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(u.Next());
  return out;
}

TEST_F(ShareTest, OneSnapshotServesEveryoneUntilTheSlotChanges) {
  control->frozen = {'s', 'l', 'o', 't'};
  auto ann = Join("ann");
  auto ben = Join("ben");
  for (int i = 0; i < 100; ++i) ann->Send("@1");
  ann->Send("Mnobody");  // refused with a reply of its own
  auto got = NextMessages(*ann, 2);
  std::sort(got.begin(), got.end());
  ASSERT_EQ(got[0], std::string(1, '\0'));
  ASSERT_EQ(got[1].substr(0, 1), "A");
  const std::string first = got[1];
  EXPECT_EQ(ann->Next(100ms), "<timeout>");  // one snapshot a second, however often asked
  ben->Send("@1");
  EXPECT_EQ(ben->Next(), first);
  EXPECT_EQ(control->freezes, 1);

  clock.Advance(ShareService::kSnapshotInterval);
  ann->Send("@1");
  EXPECT_EQ(ann->Next(), first);  // nothing changed: the same snapshot
  EXPECT_EQ(control->freezes, 1);

  clock.Advance(ShareService::kSnapshotInterval);
  const uint64_t made = share->SnapshotsMade();
  share->Post(Change(0x400, {0x41}));
  const Bytes batch = NextBatch(*ann);  // the change reaches her first
  ASSERT_FALSE(batch.empty());
  ASSERT_EQ(batch[0], 'B');
  ann->Send("@1");
  EXPECT_EQ(ann->Next().substr(0, 1), "A");
  EXPECT_EQ(control->freezes, 2);
  EXPECT_EQ(share->SnapshotsMade(), made + 1);
}

// A snapshot is made on a task of its own with no lock held: while one is being made, the user who asked for it
// and everyone else are answered as ever, and whoever asks meanwhile gets the same one.
TEST_F(ShareTest, ASnapshotInTheMakingHoldsNoOneUp) {
  control->frozen = {'s', 'l', 'o', 'w'};
  Gate gate;
  control->onFreeze = [&] { gate.Wait(); };
  auto ann = Join("ann");
  auto ben = Join("ben");
  ann->Send("@1");
  gate.AwaitEntered();
  ben->Send("@1");
  ann->Send("Mnobody");
  ben->Send("Mnobody");
  EXPECT_EQ(ann->Next(), std::string(1, '\0'));
  EXPECT_EQ(ben->Next(), std::string(1, '\0'));
  gate.Open();
  const std::string a = ann->Next(), b = ben->Next();
  EXPECT_EQ(a.substr(0, 1), "A");
  EXPECT_EQ(b, a);
  EXPECT_EQ(control->freezes, 1);
}

// Requests left in a socket's buffer by a user who has gone are not answered: a slow snapshot (each takes a
// second of the clock) was made again for every one of them.
TEST_F(ShareTest, RequestsOfAUserWhoHasGoneAreDropped) {
  control->frozen = {'o', 'l', 'd'};
  Gate gate;
  control->onFreeze = [&] {
    clock.Advance(ShareService::kSnapshotInterval);
    if (control->freezes == 1) gate.Wait();
  };
  auto ann = Join("ann");
  ann->Send("@1");
  gate.AwaitEntered();
  {
    auto cal = Join("cal");
    for (int i = 0; i < 50; ++i) {
      cal->Send("@1");
      cal->Send(WriteRecord(3, 0xB9F50, static_cast<uint8_t>(i)));  // the slot changes under each request
    }
    cal->Send("K");
    ASSERT_TRUE(WaitUntil([&] { return share->Connections() == 1; }));
  }
  gate.Open();
  EXPECT_EQ(ann->Next().substr(0, 1), "A");
  ann->Send("Mnobody");  // handled once ann's reply is out
  EXPECT_EQ(ann->Next(), std::string(1, '\0'));
  EXPECT_EQ(share->SnapshotsMade(), 1u);
  EXPECT_EQ(control->freezes, 1);
}

// Thread CPU time from the start of a call.
int64_t ThreadCPUNanos() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

// A new snapshot costs the host what the last one did; it is made only once the bytes of those who ask pay for
// that at five milliseconds a byte.
TEST_F(ShareTest, ASnapshotIsMadeOnlyWhenTheAskersBytesPayForIt) {
  control->frozen = {'d', 'e', 'a', 'r'};
  control->onFreeze = [] {
    const int64_t from = ThreadCPUNanos();
    while (ThreadCPUNanos() - from < 400'000'000) {
    }
  };
  auto ann = Join("ann");  // her handshake, hello and first request pay for the first
  ann->Send("@1");
  EXPECT_EQ(ann->Next().substr(0, 1), "A");
  ASSERT_EQ(control->freezes, 1);

  clock.Advance(ShareService::kSnapshotInterval);
  ann->Send(WriteRecord(3, 0xB9F50, 1));  // a change: the snapshot is out of date
  ann->Send("@1");
  EXPECT_EQ(ann->Next(300ms), "<timeout>");
  EXPECT_EQ(control->freezes, 1);
  for (int i = 0; i < 30; ++i) ann->Send(WriteRecord(3, 0xB9F51, static_cast<uint8_t>(i)));
  EXPECT_EQ(ann->Next().substr(0, 1), "A");
  EXPECT_EQ(control->freezes, 2);
}

// What the process holds in memory now, in bytes.
int64_t ResidentBytes() {
  std::ifstream f("/proc/self/statm");
  int64_t pages = 0, resident = 0;
  f >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

// A user relays 360 MB in 64 KB messages while three users read nothing: each of the three is dropped once a few
// MiB wait for it, and the host never holds much more than that, however much is relayed.
TEST_F(ShareTest, UsersThatReadNothingAreDroppedAndTheHostsMemoryStaysBounded) {
  std::vector<std::unique_ptr<RawUser>> silent;
  for (const char* name : {"sid", "sue", "sam"}) silent.push_back(Join(name));
  auto relay = Join("rita");
  std::atomic<bool> done{false};
  std::atomic<int64_t> back{0};
  std::jthread reader([&] {  // rita reads what comes back, as it comes
    std::vector<char> buf(1 << 20);
    while (!done.load()) {
      pollfd p{relay->conn->Fd(), POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const ssize_t n = recv(p.fd, buf.data(), buf.size(), MSG_DONTWAIT);
      if (n == 0) return;
      if (n > 0) back.fetch_add(n);
    }
  });
  constexpr int64_t kMB = 1 << 20;
  const int64_t total = kSanitized ? 36'000'000 : 360'000'000;
  Bytes message(Server::kMaxLine - 64, 'x');
  message[0] = 'Z';  // a code users pass among themselves
  const Bytes wire = Wire(message);
  const int64_t before = ResidentBytes();
  int64_t peak = before;
  for (int64_t sent = 0, n = 0; sent < total; sent += static_cast<int64_t>(message.size()), ++n) {
    // Rita keeps up with what comes back to her, however slowly her reader runs: she is not the one dropped.
    ASSERT_TRUE(WaitUntil([&] { return (n * static_cast<int64_t>(wire.size())) - back.load() < 2 * kMB; }));
    ASSERT_OK(relay->conn->WriteAll(wire)) << "after " << sent << " bytes";
    if (n % 32 == 0) peak = std::max(peak, ResidentBytes());
  }
  ASSERT_TRUE(WaitUntil([&] { return share->Connections() == 1; }, 30s)) << share->Connections() << " users";
  EXPECT_EQ(static_cast<Server*>(share->Server())->UserNames(), std::vector<std::string>{"rita"});
  done.store(true);
  reader.join();
  if (!kSanitized) {
    EXPECT_LT(peak - before, 64 * kMB) << "peak";
    EXPECT_LT(ResidentBytes() - before, 64 * kMB) << "after";
  }
}

TEST_F(ShareTest, PaddleWritesFollowTheUsersProfile) {
  auto owner = Join("olga");
  auto bob = Join("bob");
  EXPECT_EQ(share->ProfileOf("bob"), "JOY0");
  EXPECT_EQ(Reply(*owner, B("O  BOB : joy1 ")), Bytes{'P'});
  EXPECT_EQ(share->ProfileOf("bob"), "JOY1");

  const int64_t base = MemoryMap::MEMBASE(kSlot);
  auto send = [&](RawUser& u, int addr, uint64_t v) {
    Bytes m = {'D'};
    auto rec = mempak::Encode(0, addr, v, false);
    m.insert(m.end(), rec.begin(), rec.end());
    u.Send(m);
  };
  send(*bob, 0xB9F65, 200);  // bob's paddle 0 drives paddle 2
  send(*bob, 0xB9F66, 201);  // and his paddle 1 paddle 3
  ASSERT_TRUE(WaitUntil([&] { return mm->R(base + 0xB9F68) == 201; }));
  EXPECT_EQ(mm->R(base + 0xB9F67), 200u);
  EXPECT_EQ(mm->R(base + 0xB9F65), 0u);

  send(*bob, 0xB9F67, 5);    // paddle 2 of a JOY1 user goes nowhere
  send(*bob, 0xB9F50, 6);    // not a paddle: passes as it is
  send(*owner, 0x400, 77);   // below the input cells: never written
  send(*owner, 0xB9F65, 9);  // the owner is JOY0: its paddle 0 is paddle 0
  // Each user's requests are handled in order; the two users' are not ordered with each other.
  ASSERT_TRUE(WaitUntil([&] { return mm->R(base + 0xB9F65) == 9; }));
  ASSERT_TRUE(WaitUntil([&] { return mm->R(base + 0xB9F50) == 6; }));
  EXPECT_EQ(mm->R(base + 0xB9F67), 200u);
  EXPECT_EQ(mm->R(base + 0x400), 0u);

  EXPECT_EQ(Reply(*owner, B("Obob:PADDLE3")), Bytes{'P'});  // long names are aliases
  EXPECT_EQ(share->ProfileOf("bob"), "PDL3");
  for (std::string bad : {"Obob", "Obob:WHEEL", "Ocarl:JOY0"}) EXPECT_EQ(Reply(*owner, B(bad)), Bytes{0x00}) << bad;
  EXPECT_EQ(Reply(*bob, B("Oolga:NONE")), Bytes{0x00});
}

TEST_F(ShareTest, OnlyTheOwnerTypesHaltsAndHandsOn) {
  auto owner = Join("olga");
  auto other = Join("pat");
  EXPECT_EQ(Reply(*other, B("QRUN")), Bytes{0x00});
  EXPECT_EQ(Reply(*other, B("Molga")), Bytes{0x00});
  EXPECT_EQ(Reply(*owner, B("Q" + std::string(ShareService::kMaxTypedText + 1, 'x'))), Bytes{0x00});

  owner->Send("SGO\r");
  ASSERT_TRUE(WaitUntil([&] { return control->Calls().size() >= 2 + 4; }));
  auto calls = control->Calls();
  std::vector<std::string> tail(calls.end() - 4, calls.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"halt 2", "type G", "type O", "type \r"}));

  EXPECT_EQ(Reply(*owner, B("Mpat")), Bytes{'N'});
  EXPECT_EQ(Reply(*owner, B("QRUN")), Bytes{0x00});
  other->Send("QAB");
  ASSERT_TRUE(WaitUntil([&] { return control->Calls().back() == "type B"; }));
}

TEST_F(ShareTest, ResumesOnConnectStopsWhenTheLastLeaves) {
  auto a = Join("ann");
  auto b = Join("ben");
  a->Send("K");
  ASSERT_TRUE(WaitUntil([&] { return share->Connections() == 1; }));
  b->Send("K");
  ASSERT_TRUE(WaitUntil([&] { return share->Connections() == 0; }));
  ASSERT_TRUE(WaitUntil([&] { return control->Calls().size() == 3; }));
  EXPECT_EQ(control->Calls(), (std::vector<std::string>{"resume 2", "resume 2", "stop 2"}));
}

TEST_F(ShareTest, AudioTravelsAsPackedWords) {
  auto u = Join("viewer");
  share->Audio(3, 44100, true, {0xAAAA, 0x5555, 1});
  Bytes m;
  ASSERT_EQ(u->NextBytes(m).substr(0, 1), "E");
  auto words = mempak::UnpackSliceUints(std::span(m).subspan(1));
  ASSERT_OK(words);
  EXPECT_EQ(*words, (std::vector<uint64_t>{44100, 0xAAAA, 0x5555, 1}));
}

TEST_F(ShareTest, StopEndsCaptureAndService) {
  share->Stop();
  EXPECT_FALSE(mm->IsSlotShared(kSlot));
  EXPECT_FALSE(share->Server()->IsRunning());
  EXPECT_FALSE(lwclient::LineSocket::Dial("127.0.0.1", port, 100).Ok());
}

TEST(ShareStart, OccupiedPortIsAnErrorAndWritesNeverHang) {
  StepClock clock;
  auto blocker = NewServer("127.0.0.1:0", clock);
  ASSERT_OK(blocker->Start());
  const int taken = blocker->BoundPort();

  auto mm = memory::NewMemoryMap();
  mm->SetShareServerFactory([&clock](const std::string& service) -> std::unique_ptr<memory::ShareServer> {
    return NewServer(service, clock);
  });
  auto control = std::make_shared<FakeControl>();
  Error err = mm->Share(kSlot, control, taken);
  ASSERT_TRUE(err);
  EXPECT_NE(err.Text().find("Could not start service"), std::string::npos) << err.Text();
  EXPECT_FALSE(mm->IsSlotShared(kSlot));
  const int64_t g = MemoryMap::MEMBASE(kSlot) + 0xB9F54;
  for (int i = 0; i < 100000; ++i) mm->WriteGlobal(g, static_cast<uint64_t>(i));
  EXPECT_EQ(mm->R(g), 99999u);

  EXPECT_TRUE(mm->Share(11, control, 1).Text().size() > 0);  // slots are 0-9
}

TEST(ShareService, PostDropsRatherThanWaitsWithoutASender) {
  auto mm = memory::NewMemoryMap();
  ShareService share(*mm, nullptr);
  memory::MemoryChange c;
  c.Global = 0xB9F54;
  c.Value = {1};
  for (size_t i = 0; i < ShareService::kInChannelRoom + 100; ++i) share.Post(c);
  EXPECT_EQ(share.Dropped(), 100u);
  EXPECT_TRUE(share.Start(nullptr, 1, 1));  // no server to be had
}

TEST_F(ShareTest, MachineMemoryOutsideHintsIsNeverQueued) {
  const uint64_t before = share->Taken();
  for (int i = 0; i < 100; ++i) share->Post(Change(0x300, {1}));
  share->Post(Change(0x7FF, {2}));  // the last word of the text hint
  ASSERT_TRUE(WaitUntil([&] { return share->Taken() == before + 1; }));
}

TEST(ShareProfiles, TableAndAliases) {
  const auto& p = memory::PROFILES();
  EXPECT_EQ(p.at("PDL2").at(0xB9F65), 0xB9F67);
  EXPECT_EQ(p.at("JOY0").at(0xB9F66), 0xB9F66);
  EXPECT_EQ(p.at("JOY1").at(0xB9F66), 0xB9F68);
  EXPECT_EQ(p.at("NONE").at(0xB9F65), 0);
  EXPECT_EQ(memory::CanonicalProfile("JOYSTICK1"), "JOY1");
  EXPECT_EQ(memory::CanonicalProfile("PADDLENONE"), "NONE");
  EXPECT_EQ(memory::CanonicalProfile("JOY9"), "");
}

}  // namespace
}  // namespace kestrodyn::fastserv
