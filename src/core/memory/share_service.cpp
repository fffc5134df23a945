// Slot sharing: the change queue and its sender, audio, connections, and the users' requests.
#include "core/memory/share_service.h"

#include <algorithm>
#include <cctype>
#include <ctime>

#include "base/heap.h"
#include "base/panic.h"
#include "base/thread_name.h"
#include "encoding/mempak/mempak.h"
#include "fmt/kfmt.h"
#include "log/klog.h"
#include "core/memory/cells.h"
#include "core/memory/memory_map.h"
#include "utils/gzip.h"

namespace kestrodyn::memory {

namespace {

using namespace std::chrono_literals;

constexpr int kPaddle0 = 0xB9F65;
constexpr int kFirstInputCell = 0xB9F43;
constexpr uint8_t kHostCodes[] = {'A', 'B', 'E', 'N', 'P', 0x00};
constexpr auto kControlStep = 50ms;
constexpr int kControlSteps = 100;

const std::map<std::string, std::string>& Aliases() {
  static const std::map<std::string, std::string> aliases = {
      {"PADDLE0", "PDL0"}, {"PADDLE1", "PDL1"},   {"PADDLE2", "PDL2"},    {"PADDLE3", "PDL3"},
      {"JOYSTICK0", "JOY0"}, {"JOYSTICK1", "JOY1"}, {"PADDLENONE", "NONE"},
  };
  return aliases;
}

std::string Trim(std::string s) {
  auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!s.empty() && blank(static_cast<unsigned char>(s.back()))) s.pop_back();
  size_t i = 0;
  while (i < s.size() && blank(static_cast<unsigned char>(s[i]))) ++i;
  return s.substr(i);
}

void PutBE24(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  out[at] = static_cast<uint8_t>(v >> 16);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
  out[at + 2] = static_cast<uint8_t>(v);
}

const std::vector<uint8_t> kRefused = {0x00};

}  // namespace

const std::map<std::string, PaddleRoutes>& PROFILES() {
  static const std::map<std::string, PaddleRoutes> profiles = [] {
    auto routes = [](int a, int b) {
      return PaddleRoutes{{kPaddle0, a}, {kPaddle0 + 1, b}, {kPaddle0 + 2, 0}, {kPaddle0 + 3, 0}};
    };
    return std::map<std::string, PaddleRoutes>{
        {"PDL0", routes(kPaddle0, 0)},     {"PDL1", routes(kPaddle0 + 1, 0)},
        {"PDL2", routes(kPaddle0 + 2, 0)}, {"PDL3", routes(kPaddle0 + 3, 0)},
        {"JOY0", routes(kPaddle0, kPaddle0 + 1)}, {"JOY1", routes(kPaddle0 + 2, kPaddle0 + 3)},
        {"NONE", routes(0, 0)},
    };
  }();
  return profiles;
}

std::string CanonicalProfile(const std::string& name) {
  if (PROFILES().count(name)) return name;
  auto it = Aliases().find(name);
  return it == Aliases().end() ? std::string() : it->second;
}

ShareService::ShareService(MemoryMap& mm, ShareServerFactory factory, Clock& clock)
    : mm_(mm), factory_(std::move(factory)), clock_(clock) {
  mapper_[kBuiltinUser0] = "PDL0";
  mapper_[kBuiltinUser1] = "PDL1";
  typist_ = std::jthread([this] {
    NameThisThread("share-typist");
    Typist();
  });
  snapshotter_ = std::jthread([this](std::stop_token stop) {
    NameThisThread("share-snapshot");
    Snapshotter(stop);
  });
}

ShareService::~ShareService() {
  Stop();
  snapshotter_.request_stop();
  if (snapshotter_.joinable()) snapshotter_.join();
  {
    std::lock_guard lock(typeMu_);
    typistStop_ = true;
  }
  typeReady_.notify_all();
  if (typist_.joinable()) typist_.join();
}

std::unique_ptr<ShareService> NewShareService(MemoryMap& mm, ShareServerFactory factory, Clock& clock) {
  return std::make_unique<ShareService>(mm, std::move(factory), clock);
}

Error ShareService::Start(std::shared_ptr<ShareControl> sc, int slotid, int port) {
  if (slotid < 0 || slotid > 9) return Error("share: slot must be 0-9");
  auto bind = [this](Error (ShareService::*h)(ShareUser&, ShareServer&, std::span<const uint8_t>)) {
    return [this, h](ShareUser& u, ShareServer& s, std::span<const uint8_t> m) {
      Error err = (this->*h)(u, s, m);
      Spoke();
      return err;
    };
  };
  std::map<uint8_t, ShareServer::Handler> mappings = {
      {'D', bind(&ShareService::MemHandler)},     {'@', bind(&ShareService::FullHandler)},
      {'M', bind(&ShareService::OwnershipHandler)}, {'O', bind(&ShareService::ControlHandler)},
      {'Q', bind(&ShareService::CommandHandler)}, {'S', bind(&ShareService::ExecHandler)},
  };
  // Only this side speaks these: a user's copy relayed would forge the slot's stream and replies for everyone.
  auto drop = [](ShareUser&, ShareServer&, std::span<const uint8_t>) { return Error(); };
  for (uint8_t code : kHostCodes) mappings[code] = drop;
  if (s_) {
    UninstallLoggers();
    if (s_->IsRunning()) s_->Stop();
    StopSender();
  }
  port_ = port;
  slotid_.store(slotid);
  Changed();
  sc_.store(std::move(sc));
  if (!s_) {
    if (!factory_) return Error("share: no socket server available");
    s_ = factory_(":" + std::to_string(port));
    if (!s_) return Error("share: no socket server available");
    s_->SetMappings(std::move(mappings));
  }
  s_->SetOnConnect([this](const std::string& name) { OnConnect(name); });
  s_->SetOnDisconnect([this] { OnDisconnect(); });
  // A new InChannel: what the slot queued while no sender ran is not sent.
  ChangeRing& ring = mm_.ShareRing(slotid);
  ring_.store(&ring, std::memory_order_release);
  ring.Discard();
  if (Error err = s_->Start()) return err;
  RefreshHints();
  ring.Open();
  senderRunning_.store(true);
  sender_ = std::jthread([this, slotid] {
    NameThisThread("share" + std::to_string(slotid));
    BusyBee();
  });
  mm_.SetShareLoggers(slotid, [this](const MemoryChange& c) { Post(c); },
                      [this](int c, int rate, bool packed, const std::vector<uint64_t>& words) {
                        Audio(c, rate, packed, words);
                      });
  return {};
}

void ShareService::UninstallLoggers() {
  if (mm_.IsSlotShared(slotid_.load())) mm_.SetShareLoggers(slotid_.load(), nullptr, nullptr);
}

void ShareService::Stop() {
  if (!s_) return;
  UninstallLoggers();
  s_->Stop();
  StopSender();
}

void ShareService::StopSender() {
  senderRunning_.store(false);
  if (ChangeRing* ring = ring_.load(std::memory_order_acquire)) ring->Close();
  if (sender_.joinable()) sender_.join();
}

ChangeRing& ShareService::Ring() {
  ChangeRing* ring = ring_.load(std::memory_order_acquire);
  if (ring == nullptr) {
    ring = &mm_.ShareRing(slotid_.load());
    ring_.store(ring, std::memory_order_release);
  }
  return *ring;
}

uint64_t ShareService::Dropped() const {
  const ChangeRing* ring = ring_.load(std::memory_order_acquire);
  return ring ? ring->Dropped() : 0;
}

void ShareService::RefreshHints() {
  hints_ = mm_.HintRanges(slotid_.load());
  Ring().SetHintedPages(hints_);
}

bool ShareService::InHints(int offset) const {
  for (const MemoryRange& r : hints_)
    if (offset >= r.Base && offset < r.Base + r.Size) return true;
  return false;
}

void ShareService::Post(const MemoryChange& change) {
  if (change.Value.empty()) return;
  if (change.Value.size() == 1)
    Ring().Post(change.Global, change.Value[0]);
  else
    Ring().PostBlock(change.Global, change.Value);
}

// The write form of a single change record, appended in place.
static void AppendRecord(std::vector<uint8_t>& out, int addr, uint64_t value) {
  const int a = addr >= 0x10000 ? 2 : addr >= 0x100 ? 1 : 0;  // offsets stay below 0x100000
  int v = 0;
  while (v < 7 && (value >> (8 * (v + 1))) != 0) ++v;
  out.push_back(static_cast<uint8_t>(a * 8 + v));
  for (int i = 0; i <= a; ++i) out.push_back(static_cast<uint8_t>(addr >> (8 * i)));
  for (int i = 0; i <= v; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void ShareService::AddToBatch(const ChangeRing::Entry& change, std::vector<uint8_t>& batch, uint32_t& count) {
  const int slot = slotid_.load(std::memory_order_relaxed);
  const int offset = static_cast<int>(change.global % 0x100000);
  if (offset < 0x20000 && !InHints(offset)) return;
  if (!change.words) {
    AppendRecord(batch, offset, change.word);
    ++count;
    return;
  }
  const std::vector<uint64_t>& words = *change.words;
  const size_t n = words.size();
  if (n <= 3) {
    for (size_t i = 0; i < n; ++i) {
      AppendRecord(batch, offset + static_cast<int>(i), words[i]);
      ++count;
    }
    return;
  }
  // A block record's count field holds 16 bits: longer runs travel as several items.
  for (size_t from = 0; from < n; from += kMaxBlockWords) {
    const size_t len = std::min(kMaxBlockWords, n - from);
    auto rec = mempak::EncodeBlock(slot, (offset + static_cast<int>(from)) & 0xFFFFF,
                                   std::span<const uint64_t>(words).subspan(from, len));
    const size_t at = batch.size();
    batch.resize(at + 4);
    batch[at] = 0x18;
    PutBE24(batch, at + 1, static_cast<uint32_t>(rec.size()));
    batch.insert(batch.end(), rec.begin(), rec.end());
    ++count;
  }
}

void ShareService::Flush(std::vector<uint8_t>& batch, uint32_t& count) {
  if (count == 0) return;
  batch[0] = 'B';
  PutBE24(batch, 1, count);
  s_->SendToAll(std::move(batch));
  batch.assign(4, 0);
  count = 0;
}

void ShareService::BusyBee() {
  try {
    ChangeRing& ring = Ring();
    std::vector<uint8_t> batch(4, 0);
    uint32_t count = 0;
    int64_t nextTick = clock_.NowNanos() + std::chrono::nanoseconds(kTick).count();
    ChangeRing::Entry change;
    size_t taken = 0;
    bool alone = false, served = false;
    int64_t giveBackAt = 0;  // when the memory the last users' traffic took goes back; 0: not due
    while (senderRunning_.load() && s_->IsRunning()) {
      // Writers never wake the sender unless the ring is full: while they keep it busy it looks every
      // millisecond, and at once again while the ring stays half full; when its last look found nothing, at the
      // next tick, when the batch goes anyway; with nobody to send to, seldom, until a connection wakes it.
      if (taken < kInChannelRoom / 2) {
        const int64_t toTick = std::max<int64_t>(0, nextTick - clock_.NowNanos());
        const auto idle = std::chrono::ceil<std::chrono::milliseconds>(std::chrono::nanoseconds(toTick));
        ring.WaitForWork(alone ? kAloneTick : taken == 0 ? std::max(idle, 1ms) : 1ms);
      }
      if (const bool nowAlone = connections_.load() == 0; nowAlone != alone) {
        alone = nowAlone;
        nextTick = clock_.NowNanos();
        // A tick after the last user left, its connection has let go of what it held (its outbox among it).
        giveBackAt = alone && served ? nextTick + std::chrono::nanoseconds(kAloneTick).count() : 0;
        served = served || !alone;
      }
      taken = 0;
      while (taken < kInChannelRoom && ring.Pop(change)) {
        ++taken;
        AddToBatch(change, batch, count);
        change.words.reset();
        if (batch.size() >= kMaxBatchBytes) Flush(batch, count);
      }
      taken_.fetch_add(taken, std::memory_order_relaxed);
      if (taken) Changed();
      const int64_t now = clock_.NowNanos();
      if (now >= nextTick) {
        Flush(batch, count);
        // Writes of pages that never travel count too: a snapshot holds them.
        if (const uint64_t reports = ring.TakeReports()) {
          mm_.UseSequenceNumbers(reports);
          Changed();
        }
        nextTick = now + std::chrono::nanoseconds(alone ? kAloneTick : kTick).count();
        RefreshHints();  // hints made after the start count within a tick
        if (giveBackAt != 0 && alone && now >= giveBackAt) {
          giveBackAt = 0;
          ForgetSnapshot();
          GiveBackFreeHeap();
        }
      }
    }
  } catch (...) {
    kfmt::Printf("share: sender of slot %d ended by an exception\n", slotid_.load());
  }
  senderRunning_.store(false);
  if (ChangeRing* ring = ring_.load(std::memory_order_acquire)) ring->Close();  // writers stop waiting for it
}

void ShareService::Audio(int, int rate, bool, const std::vector<uint64_t>& indata) {
  if (!s_ || !s_->IsRunning()) return;
  const size_t perMessage = kMaxBlockWords - 1;
  size_t from = 0;
  do {
    const size_t len = std::min(perMessage, indata.size() - from);
    std::vector<uint64_t> words;
    words.reserve(len + 1);
    words.push_back(static_cast<uint64_t>(rate));
    words.insert(words.end(), indata.begin() + from, indata.begin() + from + len);
    auto packed = mempak::PackSliceUints(words);
    std::vector<uint8_t> message;
    message.reserve(packed.size() + 1);
    message.push_back('E');
    message.insert(message.end(), packed.begin(), packed.end());
    s_->SendToAll(std::move(message));
    from += len;
  } while (from < indata.size());
}

void ShareService::OnConnect(const std::string& name) {
  // Mapped before it counts: whoever sees the count sees the user's profile.
  {
    std::lock_guard lock(mapperMu_);
    mapper_[name] = "JOY0";
  }
  const int n = connections_.fetch_add(1) + 1;
  if (ChangeRing* ring = ring_.load(std::memory_order_acquire)) ring->Wake();  // the sender stops resting
  kfmt::Printf("Connection on slot #%d - now %d users\n", slotid_.load(), n);
  if (n >= 1) {
    // A share control is given at Start; wait a bounded time in case it is still being provided.
    auto sc = sc_.load();
    for (int i = 0; !sc && i < kControlSteps; ++i, sc = sc_.load()) clock_.Sleep(kControlStep);
    if (sc) sc->ResumeTheWorld(slotid_.load());
  }
  Changed();
}

void ShareService::OnDisconnect() {
  const int n = connections_.fetch_sub(1) - 1;
  kfmt::Printf("Disconnection from slot #%d - now %d users\n", slotid_.load(), n);
  if (auto sc = sc_.load(); n == 0 && sc) sc->StopTheWorld(slotid_.load());
  Changed();
}

std::string ShareService::ProfileOf(const std::string& user) const {
  std::lock_guard lock(mapperMu_);
  auto it = mapper_.find(user);
  return it == mapper_.end() ? std::string() : it->second;
}

Error ShareService::MemHandler(ShareUser& user, ShareServer&, std::span<const uint8_t> message) {
  auto rec = mempak::Decode(message.subspan(1));
  if (rec.error) return {};
  const int slot = slotid_.load();
  klog::Printf("MEM slot %d event from client: addr=%d, value=%d, read=%v", slot, rec.address, rec.value, rec.read);
  if (rec.read) return {};
  // Refused before anything could reduce it: 0x100300 must not become $300 of the slot.
  if (rec.address < 0 || rec.address >= kSlotWords) return {};
  std::string profile = ProfileOf(user.UserName());
  if (profile.empty()) profile = "NONE";
  int address = static_cast<int>(rec.address);
  if (auto p = PROFILES().find(profile); p != PROFILES().end()) {
    if (auto r = p->second.find(address); r != p->second.end()) address = r->second;
  }
  // Routed-away paddles (0) go here too.
  if (address < kFirstInputCell) return {};
  mm_.WriteInterpreterMemorySilent(slot, address, rec.value);
  Changed();  // silent: the change log never sees it
  return {};
}

Error ShareService::FullHandler(ShareUser& user, ShareServer&, std::span<const uint8_t>) {
  if (!sc_.load() || user.IsGone()) return {};
  {
    std::lock_guard lock(snapshotMu_);
    const int64_t now = clock_.NowNanos();
    const int64_t interval = std::chrono::nanoseconds(kSnapshotInterval).count();
    std::erase_if(answered_, [&](const auto& e) { return now - e.second >= interval; });
    if (answered_.count(user.UserName())) return {};
    if (snapshot_ && snapshotGeneration_ == generation_.load(std::memory_order_acquire)) {
      answered_[user.UserName()] = now;
      (void)user.SendShared(snapshot_);  // dropped when the user's queue is full
      return {};
    } else {
      // The snapshotter answers it; a user asks once however often it sends "@".
      std::weak_ptr<ShareUser> self = user.weak_from_this();
      if (self.expired()) return {};
      const bool asking = std::any_of(asking_.begin(), asking_.end(), [&](const std::weak_ptr<ShareUser>& w) {
        return !w.owner_before(self) && !self.owner_before(w);
      });
      if (!asking) asking_.push_back(std::move(self));
      someoneAsks_.store(true, std::memory_order_relaxed);
      askingChanged_ = true;
    }
  }
  snapshotWanted_.notify_one();
  return {};
}

ShareService::Account& ShareService::AccountLocked(const ShareUser& user) {
  Account& a = accounts_[&user];
  if (a.user.lock().get() != &user) a = {user.weak_from_this(), 0};  // a new user where a gone one was
  return a;
}

int64_t ShareService::CreditLocked(const ShareUser& user) {
  const uint64_t bytes = std::min<uint64_t>(user.BytesReceived(), uint64_t{1} << 40);
  return static_cast<int64_t>(bytes) * std::chrono::nanoseconds(kCPUPerByte).count() - AccountLocked(user).spent;
}

namespace {

int64_t ThreadCPUNanos() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

}  // namespace

// Makes the snapshots that users wait for, one at a time and without holding snapshotMu_, so a user who asks
// meanwhile, or sends anything else, is never held up by it. A snapshot answers everyone who asked while the
// slot has not changed since; a new one is made when those still asking have sent enough bytes to pay for what
// the last one cost, and a user who has gone is not answered.
void ShareService::Snapshotter(std::stop_token stop) {
  try {
    for (;;) {
      std::vector<std::shared_ptr<ShareUser>> users;
      std::shared_ptr<const std::vector<uint8_t>> reply;
      {
        std::unique_lock lock(snapshotMu_);
        if (!snapshotWanted_.wait(lock, stop, [&] { return askingChanged_; })) return;
        askingChanged_ = false;
        for (const auto& w : asking_)
          if (auto u = w.lock(); u && !u->IsGone()) users.push_back(std::move(u));
        asking_.clear();
        if (snapshot_ && snapshotGeneration_ == generation_.load(std::memory_order_acquire)) {
          reply = snapshot_;
        } else if (!users.empty()) {
          int64_t credit = 0;
          for (const auto& u : users) credit += std::max<int64_t>(0, CreditLocked(*u));
          if (credit < snapshotCost_) {
            for (const auto& u : users) asking_.push_back(u);  // they wait until they have sent enough
            users.clear();
          }
        }
        someoneAsks_.store(!asking_.empty(), std::memory_order_relaxed);
      }
      if (users.empty()) continue;
      if (!reply) {
        auto sc = sc_.load();
        if (!sc) continue;
        // Taken before the freeze: a change while it runs leaves this snapshot out of date at once.
        const uint64_t generation = generation_.load(std::memory_order_acquire);
        const int64_t started = ThreadCPUNanos();
        auto message = std::make_shared<std::vector<uint8_t>>();
        {
          auto stream = utils::GZIPBytes(sc->Freeze(slotid_.load()));
          message->reserve(stream.size() + 1);
          message->push_back('A');
          message->insert(message->end(), stream.begin(), stream.end());
        }
        // The state's text and its compression took many times the snapshot's size, now free.
        GiveBackFreeHeap();
        const int64_t cost = ThreadCPUNanos() - started;
        snapshotsMade_.fetch_add(1, std::memory_order_relaxed);
        klog::Printf("Sending RAM snapshot of %d bytes from slot %d\n", message->size() - 1, slotid_.load());
        reply = std::move(message);
        std::lock_guard lock(snapshotMu_);
        snapshot_ = reply;
        snapshotGeneration_ = generation;
        snapshotCost_ = cost;
        std::erase_if(accounts_, [](const auto& e) { return e.second.user.expired(); });
        for (const auto& u : users) AccountLocked(*u).spent += cost / static_cast<int64_t>(users.size());
      }
      {
        std::lock_guard lock(snapshotMu_);
        const int64_t now = clock_.NowNanos();
        const int64_t interval = std::chrono::nanoseconds(kSnapshotInterval).count();
        std::erase_if(answered_, [&](const auto& e) { return now - e.second >= interval; });
        // One that asked again while its last snapshot was on its way is still within its second.
        std::erase_if(users, [&](const auto& u) { return answered_.count(u->UserName()) > 0; });
        for (const auto& u : users) answered_[u->UserName()] = now;
        // Sent under the lock (a queue push), so that a snapshot the handler sends later in the user's second is
        // always counted after this one: one sent after the lock, late, could follow it within the second.
        for (const auto& u : users)
          if (!u->IsGone()) (void)u->SendShared(reply);  // dropped when the user's queue is full
      }
    }
  } catch (...) {
    kfmt::Printf("share: snapshots of slot %d ended by an exception\n", slotid_.load());
  }
}

// Nobody is left to answer: the last snapshot (stale once a user has gone) and the gone users' accounts go;
// who was answered when stays, for whoever comes back within the second.
void ShareService::ForgetSnapshot() {
  std::shared_ptr<const std::vector<uint8_t>> last;  // freed after the lock
  std::lock_guard lock(snapshotMu_);
  last.swap(snapshot_);
  std::erase_if(accounts_, [](const auto& e) { return e.second.user.expired(); });
  std::erase_if(asking_, [](const std::weak_ptr<ShareUser>& w) { return w.expired(); });
}

// Whoever waits for a snapshot it has not yet paid for may have paid now.
void ShareService::Spoke() {
  if (!someoneAsks_.load(std::memory_order_relaxed)) return;
  {
    std::lock_guard lock(snapshotMu_);
    askingChanged_ = true;
  }
  snapshotWanted_.notify_one();
}

Error ShareService::OwnershipHandler(ShareUser& user, ShareServer& s, std::span<const uint8_t> message) {
  std::string name(message.begin() + 1, message.end());
  if (s.IsOwner(user) && s.TransferOwnership(user, name)) {
    (void)user.SendMessage({'N'});
  } else {
    (void)user.SendMessage(kRefused);
  }
  return {};
}

Error ShareService::ControlHandler(ShareUser& user, ShareServer& s, std::span<const uint8_t> message) {
  if (!s.IsOwner(user)) return user.SendMessage(kRefused), Error();
  std::string payload(message.begin() + 1, message.end());
  const size_t colon = payload.find(':');
  if (colon == std::string::npos) return user.SendMessage(kRefused), Error();
  std::string target = Trim(payload.substr(0, colon));
  std::string profile = Trim(payload.substr(colon + 1));
  std::transform(target.begin(), target.end(), target.begin(), [](unsigned char c) { return std::tolower(c); });
  std::transform(profile.begin(), profile.end(), profile.begin(), [](unsigned char c) { return std::toupper(c); });
  profile = CanonicalProfile(profile);
  if (profile.empty() || !s.IsUserConnected(target)) return user.SendMessage(kRefused), Error();
  {
    std::lock_guard lock(mapperMu_);
    mapper_[target] = profile;
  }
  (void)user.SendMessage({'P'});
  return {};
}

Error ShareService::QueueTyping(ShareUser& user, ShareServer& s, std::span<const uint8_t> message, bool halt) {
  constexpr size_t kMaxJobs = 8;
  bool queued = false;
  if (s.IsOwner(user) && message.size() - 1 <= kMaxTypedText) {
    std::lock_guard lock(typeMu_);
    if (typing_.size() < kMaxJobs) {
      typing_.push_back({halt, std::string(message.begin() + 1, message.end())});
      queued = true;
    }
  }
  if (!queued) {
    (void)user.SendMessage(kRefused);
    return {};
  }
  typeReady_.notify_one();
  return {};
}

Error ShareService::CommandHandler(ShareUser& user, ShareServer& s, std::span<const uint8_t> message) {
  return QueueTyping(user, s, message, false);
}

Error ShareService::ExecHandler(ShareUser& user, ShareServer& s, std::span<const uint8_t> message) {
  return QueueTyping(user, s, message, true);
}

// Typing takes half a second a character, so it runs here and not on the sender's connection task; it types
// one character per call, so a stop waits for one character at most.
void ShareService::Typist() {
  for (;;) {
    Typing job;
    {
      std::unique_lock lock(typeMu_);
      typeReady_.wait(lock, [&] { return typistStop_ || !typing_.empty(); });
      if (typistStop_) return;
      job = std::move(typing_.front());
      typing_.pop_front();
    }
    try {
      auto sc = sc_.load();
      if (!sc) continue;
      const int slot = slotid_.load();
      if (job.halt) sc->Halt(slot);
      for (char ch : job.text) {
        {
          std::lock_guard lock(typeMu_);
          if (typistStop_) return;
        }
        sc->InjectCommands(slot, std::string(1, ch));
      }
    } catch (...) {
      kfmt::Printf("share: typing into slot %d ended by an exception\n", slotid_.load());
    }
  }
}

}  // namespace kestrodyn::memory
