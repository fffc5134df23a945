#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/hardware/apple2helpers/cpu.h"
#include "core/interpreter/dialect_registry.h"
#include "core/memory/cells.h"
#include "core/memory/share_control.h"
#include "core/memory/share_service.h"
#include "encoding/mempak/mempak.h"
#include "fastserv/server.h"
#include "freeze/freeze_state.h"
#include "linkweave/client/line_socket.h"
#include "base/sanitizers.h"
#include "interpreter/fixture.h"
#include "support/assert_ok.h"
#include "support/wait_until.h"
#include "utils/gzip.h"

namespace kestrodyn::interpreter::testing {
namespace {

using kestrodyn::testing::WaitUntil;

std::vector<uint8_t> Batch(const std::vector<std::vector<uint8_t>>& records) {
  std::vector<uint8_t> m = {'B', 0, 0, static_cast<uint8_t>(records.size())};
  for (const auto& r : records) m.insert(m.end(), r.begin(), r.end());
  return m;
}

std::vector<uint8_t> Change(int addr, uint64_t v) { return mempak::Encode(0, addr, v, false); }

std::vector<uint8_t> Block(int addr, std::vector<uint64_t> words) {
  const auto b = mempak::EncodeBlock(0, addr, words);
  std::vector<uint8_t> r = {0x18, static_cast<uint8_t>(b.size() >> 16), static_cast<uint8_t>(b.size() >> 8),
                            static_cast<uint8_t>(b.size())};
  r.insert(r.end(), b.begin(), b.end());
  return r;
}

// The session writes its progress to the slot's screen.
class ScreenDialect final : public TestDialect {
 public:
  void PutStr(interfaces::Interpretable&, const std::string& text) override { screen += text; }
  std::string screen;
};

class RemoteTest : public InterpreterFixture {
 protected:
  RemoteTest() { dialect = screenDialect; }
  std::shared_ptr<ScreenDialect> screenDialect = std::make_shared<ScreenDialect>();
  uint64_t Word(int slot, int off) { return mm->ReadInterpreterMemorySilent(slot, off); }
};

TEST_F(RemoteTest, BatchKeepsTheViewersCellsAndTheSlotsBounds) {
  auto v = Make(2);
  ASSERT_TRUE(v);
  for (int a : {0xB9B47, 0xFA100, 0xFA23B, 0x2000, 0x5FFF, 0x6000, 0x1FFF}) mm->WriteInterpreterMemorySilent(2, a, 1);
  v->ApplyRemoteMessage(Batch({Change(0xB9B47, 9), Change(0xFA100, 9), Change(0xFA23B, 9), Change(0x2000, 9),
                               Change(0x5FFF, 9), Change(0x6000, 9), Change(0x1FFF, 9),
                               // a 3-byte address with an 8-byte value: the longest record
                               Change(0x12345, 0x0102030405060708), Block(0x300, {7, 8, 9}),
                               // a run past the end of the slot's area is dropped, the walk goes on
                               Block(0xFFFFE, {5, 5, 5}), Change(0x301, 6)}));
  EXPECT_EQ(Word(2, 0xB9B47), 1u);
  EXPECT_EQ(Word(2, 0xFA100), 1u);
  for (int a : {0xFA23B, 0x2000, 0x5FFF, 0x6000, 0x1FFF}) EXPECT_EQ(Word(2, a), 9u) << std::hex << a;
  EXPECT_EQ(Word(2, 0x12345), 0x0102030405060708u);
  EXPECT_EQ(Word(2, 0x300), 7u);
  EXPECT_EQ(Word(2, 0x302), 9u);
  EXPECT_EQ(Word(2, 0x301), 6u);
  EXPECT_EQ(Word(2, 0xFFFFE), 0u);
  EXPECT_EQ(Word(3, 0), 0u);

  // A record that does not decode ends the batch; what came before stays.
  auto broken = Batch({Change(0x310, 4)});
  broken.push_back(0xFE);
  auto after = Change(0x311, 4);
  broken.insert(broken.end(), after.begin(), after.end());
  v->ApplyRemoteMessage(broken);
  EXPECT_EQ(Word(2, 0x310), 4u);
  EXPECT_EQ(Word(2, 0x311), 0u);
}

TEST_F(RemoteTest, SendingWithoutASessionDoesNothing) {
  auto v = Make(2);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->SendRemoteCommand("RUN"), 0);
  EXPECT_EQ(v->SendRemoteText("x"), 0);
  EXPECT_FALSE(v->IsRemote());
  v->EndRemote();  // no session, nothing to wait for
  auto [senders, texts] = v->GetChatMessages(5);
  EXPECT_TRUE(senders.empty() && texts.empty());
}

TEST_F(RemoteTest, RefusedConnectionClaimsNothing) {
  auto v = Make(2);
  ASSERT_TRUE(v);
  const auto before = v->GetState();
  // A port nobody listens on: ten refused dials on the injected clock.
  v->ConnectRemote("127.0.0.1", ":1", 1, "");
  EXPECT_FALSE(v->IsRemote());
  EXPECT_EQ(screenDialect->screen, "Connection failed.\r\n");
  EXPECT_EQ(v->GetState(), before);
}

class Snapshots final : public memory::ShareControl {
 public:
  std::vector<uint8_t> Freeze(int) override {
    asked++;
    return snapshot;
  }
  void Halt(int) override {}
  void InjectCommands(int, const std::string&) override {}
  void ResumeTheWorld(int) override {}
  void StopTheWorld(int) override {}
  std::vector<uint8_t> snapshot;
  std::atomic<int> asked{0};
};

TEST_F(RemoteTest, SessionOverLoopback) {
  RegisterDialect("test", [this] { return dialect; });
  auto shared = Make(1);
  auto viewer = Make(2);
  ASSERT_TRUE(shared && viewer);
  auto control = std::make_shared<Snapshots>();
  // The snapshot names a host file as its boot disk: a viewer never takes it.
  auto st = freeze::NewFreezeState(*shared, true, &clock);
  ASSERT_OK(st);
  st->Disk0 = "local:/etc/passwd";
  control->snapshot = utils::GZIPBytes(st->SaveToBytes());
  mm->SetShareServerFactory([](const std::string&) -> std::unique_ptr<memory::ShareServer> {
    return fastserv::NewServer("127.0.0.1:0", SystemClock());
  });
  ASSERT_OK(mm->Share(1, control, 8581));
  const int port = static_cast<fastserv::Server*>(mm->SlotShare(1)->Server())->BoundPort();

  EXPECT_TRUE(shared->IsSharing());
  EXPECT_FALSE(viewer->IsSharing());
  viewer->ConnectRemote("127.0.0.1", ":" + std::to_string(port), 1, "");
  ASSERT_TRUE(viewer->IsRemote());
  EXPECT_EQ(viewer->GetState(), types::EntityState::REMOTE);
  EXPECT_NE(screenDialect->screen.find("OK.\r\nConnected.\r\n"), std::string::npos);

  mm->WriteInterpreterMemory(1, 0x400, 0xC1);
  EXPECT_TRUE(WaitUntil([&] { return Word(2, 0x400) == 0xC1; }));
  // The viewer's input cells travel the other way.
  mm->WriteInterpreterMemory(2, memory::cell::Paddles, 200);
  EXPECT_TRUE(WaitUntil([&] { return Word(1, memory::cell::Paddles) == 200; }));

  viewer->EndRemote();
  EXPECT_FALSE(viewer->IsRemote());
  EXPECT_EQ(viewer->GetState(), types::EntityState::STOPPED);
  EXPECT_NE(settings::PureBootVolume[2].Get(), "local:/etc/passwd");
  mm->SlotShare(1)->Stop();
  EXPECT_FALSE(shared->IsSharing());
  RegisterDialect("test", nullptr);
}

// A peer's snapshot of anchors and aliases naming each other, each standing for ten of the one before: refused
// where the first alias stands, before a token is built, and the session goes on taking the peer's changes.
TEST_F(RemoteTest, ASnapshotOfAliasesIsRefusedAndTheSessionGoesOn) {
  RegisterDialect("test", [this] { return dialect; });
  auto shared = Make(1);
  auto viewer = Make(2);
  ASSERT_TRUE(shared && viewer);
  std::string doc = "t0: &t0 {content: x, type: 1}\n";
  for (int i = 1; i <= 5; i++) {
    doc += "t" + std::to_string(i) + ": &t" + std::to_string(i) + " {type: 24, list: {content: [";
    for (int j = 0; j < 10; j++) doc += (j ? ", *t" : "*t") + std::to_string(i - 1);
    doc += "]}}\n";
  }
  // Were it taken, the viewer's processor would hold 66 in A.
  doc += "skipram: true\ncpu: {a: 66}\nostate: {dalg: {c: {10: [{tokenlist: {content: [*t5]}}]}}}\n";
  auto control = std::make_shared<Snapshots>();
  control->snapshot.assign(doc.begin(), doc.end());
  mm->SetShareServerFactory([](const std::string&) -> std::unique_ptr<memory::ShareServer> {
    return fastserv::NewServer("127.0.0.1:0", SystemClock());
  });
  ASSERT_OK(mm->Share(1, control, 8581));
  const int port = static_cast<fastserv::Server*>(mm->SlotShare(1)->Server())->BoundPort();
  apple2helpers::GetCPU(*viewer).A = 5;

  viewer->ConnectRemote("127.0.0.1", ":" + std::to_string(port), 1, "");
  ASSERT_TRUE(viewer->IsRemote());
  ASSERT_TRUE(WaitUntil([&] { return control->asked.load() > 0; }));
  // The snapshot went out as it was asked for; changes made after it follow it on the connection.
  for (int addr : {0x400, 0x401}) {
    const uint64_t value = 0xC1 + static_cast<uint64_t>(addr & 1);
    mm->WriteInterpreterMemory(1, addr, value);
    EXPECT_TRUE(WaitUntil([&] { return Word(2, addr) == value; })) << addr;
  }
  EXPECT_EQ(apple2helpers::GetCPU(*viewer).A, 5);
  EXPECT_TRUE(viewer->IsRemote());
  EXPECT_EQ(viewer->GetState(), types::EntityState::REMOTE);

  viewer->EndRemote();
  mm->SlotShare(1)->Stop();
  RegisterDialect("test", nullptr);
}

// A host that welcomes whoever says hello and keeps each hello it heard.
class HelloRecorder {
 public:
  HelloRecorder() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    listen(fd_, 4);
    task_ = std::jthread([this](std::stop_token stop) {
      while (!stop.stop_requested()) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        // Kept open: a closed one would have the viewer dial again.
        auto& peer = *peers_.emplace_back(
            std::make_unique<lwclient::LineSocket>(accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC), 4096));
        std::vector<uint8_t> line;
        using Status = lwclient::LineSocket::Status;
        for (int i = 0; i < 250 && peer.ReadLine(line, std::chrono::milliseconds(20)) == Status::Timeout; i++) {
        }
        const std::lock_guard lock(mu_);
        hellos_.emplace_back(line.begin(), line.end());
        (void)peer.WriteAll(std::vector<uint8_t>{'H', '\r', '\n'});
      }
    });
  }
  ~HelloRecorder() {
    task_.request_stop();
    task_.join();
    close(fd_);
  }
  std::string Service() const { return ":" + std::to_string(port_); }
  std::vector<std::string> Hellos() {
    const std::lock_guard lock(mu_);
    return hellos_;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::mutex mu_;
  std::vector<std::string> hellos_;
  std::vector<std::unique_ptr<lwclient::LineSocket>> peers_;  // the task's
  std::jthread task_;
};

TEST_F(RemoteTest, HelloCarriesTheHostsTokenNeverTheInstallations) {
  ::setenv("KESTRODYN_ACCESS_TOKEN", "installation-secret", 1);
  auto v = Make(2);
  ASSERT_TRUE(v);
  HelloRecorder host;
  v->ConnectRemote("127.0.0.1", host.Service(), 1, "host-token");
  ASSERT_TRUE(WaitUntil([&] { return v->IsRemote(); }));
  v->ConnectRemote("127.0.0.1", host.Service(), 1, "");  // ends the first session
  ASSERT_TRUE(WaitUntil([&] { return v->IsRemote(); }));
  v->EndRemote();
  ::unsetenv("KESTRODYN_ACCESS_TOKEN");
  const auto hellos = host.Hellos();
  ASSERT_EQ(hellos.size(), 2u);
  EXPECT_EQ(hellos[0].substr(hellos[0].find(':')), ":host-token");
  EXPECT_EQ(hellos[1].find(':'), std::string::npos) << hellos[1];
  for (const auto& h : hellos) EXPECT_EQ(h.find("installation-secret"), std::string::npos) << h;
}

// The sanitizers' shadow memory and quarantine count in the peak: the bound is the plain build's.
#if defined(KESTRODYN_ASAN) || defined(KESTRODYN_TSAN)
#define KESTRODYN_SANITIZED_PEAK 1
#endif

long PeakKilobytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

TEST_F(RemoteTest, SnapshotInflatingPastAnySlotsStateIsRefused) {
  auto v = Make(2);
  ASSERT_TRUE(v);
  mm->WriteInterpreterMemorySilent(2, 0x300, 0x5A);
  // 255 members of 1 MiB of zeros: about 260 KB that would inflate to 255 MiB.
  const auto member = utils::GZIPBytes(std::vector<uint8_t>(1 << 20, 0));
  std::vector<uint8_t> message = {'A'};
  for (int i = 0; i < 255; i++) message.insert(message.end(), member.begin(), member.end());
  ASSERT_LT(message.size(), 300'000u);
  [[maybe_unused]] const long before = PeakKilobytes();
  v->ApplyRemoteMessage(message);
  EXPECT_EQ(Word(2, 0x300), 0x5Au);
#ifndef KESTRODYN_SANITIZED_PEAK
  EXPECT_LT(PeakKilobytes() - before, 64 * 1024);
#endif
}

}  // namespace
}  // namespace kestrodyn::interpreter::testing
