// Slot sharing: the change queue and its sender, audio, connections, and the users' requests.
#include "core/memory/share_service.h"

#include <algorithm>
#include <cctype>

#include "base/panic.h"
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
// How long a writer waits for room while a sender runs, before the change is dropped.
constexpr auto kPostWait = 20ms;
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
  InChannel.reserve(kInChannelRoom);
  typist_ = std::jthread([this] { Typist(); });
}

ShareService::~ShareService() {
  Stop();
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
    return [this, h](ShareUser& u, ShareServer& s, std::span<const uint8_t> m) { return (this->*h)(u, s, m); };
  };
  std::map<uint8_t, ShareServer::Handler> mappings = {
      {'D', bind(&ShareService::MemHandler)},     {'@', bind(&ShareService::FullHandler)},
      {'M', bind(&ShareService::OwnershipHandler)}, {'O', bind(&ShareService::ControlHandler)},
      {'Q', bind(&ShareService::CommandHandler)}, {'S', bind(&ShareService::ExecHandler)},
  };
  if (s_) {
    UninstallLoggers();
    if (s_->IsRunning()) s_->Stop();
    StopSender();
  }
  port_ = port;
  slotid_.store(slotid);
  sc_.store(std::move(sc));
  if (!s_) {
    if (!factory_) return Error("share: no socket server available");
    s_ = factory_(":" + std::to_string(port));
    if (!s_) return Error("share: no socket server available");
    s_->SetMappings(std::move(mappings));
  }
  s_->SetOnConnect([this](const std::string& name) { OnConnect(name); });
  s_->SetOnDisconnect([this] { OnDisconnect(); });
  {
    std::lock_guard lock(inMu_);
    InChannel.clear();
  }
  if (Error err = s_->Start()) return err;
  RefreshHintedPages();
  senderRunning_.store(true);
  sender_ = std::jthread([this] { BusyBee(); });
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
  inReady_.notify_all();
  inRoom_.notify_all();
  if (sender_.joinable()) sender_.join();
}

void ShareService::RefreshHintedPages() {
  std::array<bool, 0x200> pages{};
  for (const MemoryRange& r : mm_.HintRanges(slotid_.load())) {
    const int from = std::max(r.Base, 0), to = std::min(r.Base + r.Size, 0x20000);
    for (int p = from >> 8; from < to && p <= (to - 1) >> 8; ++p) pages[p] = true;
  }
  for (size_t p = 0; p < pages.size(); ++p) hintedPage_[p].store(pages[p], std::memory_order_relaxed);
}

void ShareService::Post(const MemoryChange& change) {
  if (change.Value.empty()) return;
  const int64_t offset = change.Global & 0xFFFFF;
  if (offset < 0x20000 && !hintedPage_[offset >> 8].load(std::memory_order_relaxed)) return;  // never sent
  std::unique_lock lock(inMu_);
  if (InChannel.size() >= kInChannelRoom) {
    // A sender that falls behind slows the writer a little; one that is gone never holds it up.
    if (!senderRunning_.load(std::memory_order_relaxed) ||
        !inRoom_.wait_for(lock, kPostWait, [&] {
          return InChannel.size() < kInChannelRoom || !senderRunning_.load(std::memory_order_relaxed);
        }) ||
        InChannel.size() >= kInChannelRoom) {
      dropped_.fetch_add(1, std::memory_order_relaxed);
      return;
    }
  }
  if (change.Value.size() == 1)
    InChannel.push_back(Queued{change.Global, change.Value[0], {}});
  else
    InChannel.push_back(Queued{change.Global, 0, change.Value});
  if (InChannel.size() == 1) {
    lock.unlock();
    inReady_.notify_one();
  }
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

void ShareService::AddToBatch(const Queued& change, std::vector<uint8_t>& batch, uint32_t& count) {
  const bool single = change.words.empty();
  const int slot = slotid_.load(std::memory_order_relaxed);
  const int offset = static_cast<int>(change.global % 0x100000);
  if (offset < 0x20000 && !mm_.IsMappedAddress(slot, offset)) return;
  if (single) {
    AppendRecord(batch, offset, change.word);
    ++count;
    return;
  }
  const size_t n = change.words.size();
  if (n <= 3) {
    for (size_t i = 0; i < n; ++i) {
      AppendRecord(batch, offset + static_cast<int>(i), change.words[i]);
      ++count;
    }
    return;
  }
  // A block record's count field holds 16 bits: longer runs travel as several items.
  for (size_t from = 0; from < n; from += kMaxBlockWords) {
    const size_t len = std::min(kMaxBlockWords, n - from);
    auto rec = mempak::EncodeBlock(slot, (offset + static_cast<int>(from)) & 0xFFFFF,
                                   std::span<const uint64_t>(change.words).subspan(from, len));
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
    std::vector<uint8_t> batch(4, 0);
    uint32_t count = 0;
    int64_t nextTick = clock_.NowNanos() + std::chrono::nanoseconds(kTick).count();
    int ticks = 0;
    std::vector<Queued> taken;
    taken.reserve(kInChannelRoom);
    while (senderRunning_.load() && s_->IsRunning()) {
      {
        std::unique_lock lock(inMu_);
        inReady_.wait_for(lock, 1ms, [&] { return !InChannel.empty() || !senderRunning_.load(); });
        taken.swap(InChannel);
      }
      inRoom_.notify_all();
      taken_.fetch_add(taken.size(), std::memory_order_relaxed);
      for (const Queued& c : taken) {
        AddToBatch(c, batch, count);
        if (batch.size() >= kMaxBatchBytes) Flush(batch, count);
      }
      taken.clear();
      const int64_t now = clock_.NowNanos();
      if (now >= nextTick) {
        Flush(batch, count);
        nextTick = now + std::chrono::nanoseconds(kTick).count();
        if (++ticks % 200 == 0) RefreshHintedPages();  // hints made after the start count within a second
      }
    }
  } catch (...) {
    kfmt::Printf("share: sender of slot %d ended by an exception\n", slotid_.load());
  }
  senderRunning_.store(false);
  inRoom_.notify_all();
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
  const int n = connections_.fetch_add(1) + 1;
  {
    std::lock_guard lock(mapperMu_);
    mapper_[name] = "JOY0";
  }
  kfmt::RPrintf("Connection on slot #%d - now %d users\n", slotid_.load(), n);
  if (n >= 1) {
    // A share control is given at Start; wait a bounded time in case it is still being provided.
    auto sc = sc_.load();
    for (int i = 0; !sc && i < kControlSteps; ++i, sc = sc_.load()) clock_.Sleep(kControlStep);
    if (sc) sc->ResumeTheWorld(slotid_.load());
  }
}

void ShareService::OnDisconnect() {
  const int n = connections_.fetch_sub(1) - 1;
  kfmt::RPrintf("Disconnection from slot #%d - now %d users\n", slotid_.load(), n);
  if (auto sc = sc_.load(); n == 0 && sc) sc->StopTheWorld(slotid_.load());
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
  std::string profile = ProfileOf(user.UserName());
  if (profile.empty()) profile = "NONE";
  int64_t address = rec.address;
  if (auto p = PROFILES().find(profile); p != PROFILES().end()) {
    if (auto r = p->second.find(static_cast<int>(address)); r != p->second.end()) address = r->second;
  }
  if (address == -1 || address < kFirstInputCell) return {};
  mm_.WriteInterpreterMemorySilent(slot, static_cast<int>(address % 0x100000), rec.value);
  return {};
}

Error ShareService::FullHandler(ShareUser& user, ShareServer&, std::span<const uint8_t>) {
  auto sc = sc_.load();
  if (!sc) return {};
  const int slot = slotid_.load();
  auto frozen = sc->Freeze(slot);
  auto stream = utils::GZIPBytes(frozen);
  std::vector<uint8_t> reply;
  reply.reserve(stream.size() + 1);
  reply.push_back('A');
  reply.insert(reply.end(), stream.begin(), stream.end());
  (void)user.SendMessage(std::move(reply));  // dropped when the user's queue is full
  klog::Printf("Sending RAM snapshot of %d bytes from slot %d\n", stream.size(), slot);
  return {};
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
