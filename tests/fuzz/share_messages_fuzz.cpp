// A shared slot's users: any sequence of messages from the owner and another user goes through the share
// service's own handler table without a fault; no user writes below the input cells, the other user's owner
// requests are refused, what only the host sends changes nothing, and a user gets one snapshot a second (the
// share's own task answers "@": only the other replies are counted as they come).
//
// Input: records of a selector byte (bit 0: the other user; bit 1: the clock moves on by the next byte times
// 10 ms), a length byte and that many bytes of message.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "core/memory/memory_map.h"
#include "core/memory/share_service.h"
#include "encoding/mempak/mempak.h"
#include "fuzz_input.h"

using namespace kestrodyn;
using namespace kestrodyn::memory;

namespace {

constexpr int kSlot = 3;
constexpr int kFirstInputCell = 0xB9F43;

class FuzzClock final : public Clock {
 public:
  int64_t NowNanos() override { return lastRead = now.load(); }
  void Sleep(std::chrono::nanoseconds d) override { now.fetch_add(d.count()); }
  std::atomic<int64_t> now{1'000'000'000'000};
  // What this thread read last: when a snapshot is sent, the time the share decided to send it (the input's
  // thread may move the clock on while another thread's snapshot is on its way).
  static inline thread_local int64_t lastRead = 0;
};

// Snapshots come from the share's own task, the other replies on the handler's: both are kept under a lock.
class User final : public ShareUser {
 public:
  explicit User(std::string name) : name_(std::move(name)) {}
  const std::string& UserName() const override { return name_; }
  bool IsGone() const override { return false; }
  uint64_t BytesReceived() const override { return received.load(); }
  Error SendMessage(std::vector<uint8_t> message) override {
    std::lock_guard lock(mu_);
    if (!message.empty() && message[0] == 'A') {
      // A user gets at most one snapshot a second.
      const int64_t now = FuzzClock::lastRead;
      KD_FUZZ_CHECK(lastSnapshot_ < 0 || now - lastSnapshot_ >= 1'000'000'000);
      lastSnapshot_ = now;
      return {};
    }
    replies_.push_back(std::move(message));
    return {};
  }
  Error SendShared(std::shared_ptr<const std::vector<uint8_t>> message) override { return SendMessage(*message); }
  // The replies other than snapshots.
  size_t Replies() {
    std::lock_guard lock(mu_);
    return replies_.size();
  }
  std::vector<uint8_t> LastReply() {
    std::lock_guard lock(mu_);
    return replies_.back();
  }
  std::atomic<uint64_t> received{0};

 private:
  std::string name_;
  std::mutex mu_;
  std::vector<std::vector<uint8_t>> replies_;
  int64_t lastSnapshot_ = -1;
};

// Holds the share's handler table and plays the transport's part in ownership.
class TableServer final : public ShareServer {
 public:
  void SetMappings(std::map<uint8_t, Handler> m) override { mappings = std::move(m); }
  void SetOnConnect(std::function<void(const std::string&)>) override {}
  void SetOnDisconnect(std::function<void()>) override {}
  Error Start() override { return {}; }
  void Stop() override {}
  bool IsRunning() const override { return false; }  // no sender task: the handlers alone
  void SendToAll(std::vector<uint8_t>) override {}
  bool IsOwner(const ShareUser& user) const override { return user.UserName() == owner; }
  bool TransferOwnership(const ShareUser& user, const std::string& name) override {
    if (!IsOwner(user) || !IsUserConnected(name)) return false;
    owner = name;
    return true;
  }
  bool IsUserConnected(const std::string& name) const override { return name == "olga" || name == "mallory"; }
  std::map<uint8_t, Handler> mappings;
  std::string owner = "olga";
};

class Control final : public ShareControl {
 public:
  std::vector<uint8_t> Freeze(int) override { return {'s', 't', 'a', 't', 'e'}; }
  void Halt(int) override {}
  void InjectCommands(int, const std::string&) override {}
  void ResumeTheWorld(int) override {}
  void StopTheWorld(int) override {}
};

struct Share {
  FuzzClock clock;
  std::unique_ptr<MemoryMap> mm = NewMemoryMap();
  TableServer* server = nullptr;
  std::unique_ptr<ShareService> share;
  Share() {
    share = NewShareService(
        *mm,
        [this](const std::string&) -> std::unique_ptr<ShareServer> {
          auto s = std::make_unique<TableServer>();
          server = s.get();
          return s;
        },
        clock);
    KD_FUZZ_CHECK(!share->Start(std::make_shared<Control>(), kSlot, 8583) && server);
  }
};

bool IsOwnerRequest(uint8_t code) { return code == 'M' || code == 'O' || code == 'Q' || code == 'S'; }
bool HostOnly(uint8_t code) { return std::set<uint8_t>{'A', 'B', 'E', 'N', 'P', 0x00}.count(code) > 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Share s;
  fuzz::FuzzInput in(data, size);
  s.server->owner = "olga";
  s.clock.now.fetch_add(int64_t{2'000'000'000});  // what earlier inputs asked for is long past
  auto owner = std::make_shared<User>("olga"), other = std::make_shared<User>("mallory");
  const int64_t base = MemoryMap::MEMBASE(kSlot);
  std::set<int> aimed;  // where "D" records point, as any reduction of their address would take them
  while (!in.Empty()) {
    const uint8_t selector = in.Byte();
    if (selector & 2) s.clock.now.fetch_add(int64_t{in.Byte()} * 10'000'000);
    std::span<const uint8_t> message = in.Take(in.Byte());
    if (message.empty()) continue;
    User& from = (selector & 1) ? *other : *owner;
    from.received.fetch_add(message.size() + 2);
    if (message[0] == 'D') {
      const auto rec = mempak::Decode(message.subspan(1));
      if (!rec.error) aimed.insert(static_cast<int>(rec.address & 0xFFFFF));
    }
    const bool wasOwner = s.server->IsOwner(from);
    auto h = s.server->mappings.find(message[0]);
    if (h == s.server->mappings.end()) continue;  // the transport relays it; the share never sees it
    const size_t repliesBefore = from.Replies();
    (void)h->second(from, *s.server, message);
    if (HostOnly(message[0])) KD_FUZZ_CHECK(from.Replies() == repliesBefore);
    if (!wasOwner && IsOwnerRequest(message[0]))
      KD_FUZZ_CHECK(from.Replies() == repliesBefore + 1 && from.LastReply() == std::vector<uint8_t>{0x00});
  }
  for (int a : aimed)
    if (a < kFirstInputCell) KD_FUZZ_CHECK(s.mm->R(base + a) == 0);
  return 0;
}
