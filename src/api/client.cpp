// The service client core: connecting, the one request in flight, the log queue and its sender task, and the
// process-wide instance.
#include "api/client.h"

#include "api/build_info.h"
#include "base/thread_name.h"
#include "core/settings/settings.h"
#include "fmt/kfmt.h"

namespace kestrodyn::api {

namespace {

using namespace std::chrono_literals;

std::mutex connMu;
std::shared_ptr<Client> conn;  // guarded by connMu
std::mutex defaultsMu;
Options defaults;  // guarded by defaultsMu

bool NeedsStuffing(const std::vector<uint8_t>& payload) {
  for (uint8_t b : payload)
    if (b < 0x20 || b == 0xFF) return true;
  return false;
}

}  // namespace

Client::Client(Options options, Clock& clock)
    : Hostname(options.Hostname), Port(options.Port), clock_(clock), options_(std::move(options)) {
  logTask_ = std::jthread([this] {
    NameThisThread("api-log");
    LogSender();
  });
}

Client::~Client() {
  {
    std::lock_guard lock(logMu_);
    stopping_ = true;
  }
  logReady_.notify_all();
  if (logTask_.joinable()) logTask_.join();
  if (auto t = Transport()) t->Close();
}

std::shared_ptr<lwclient::Transport> Client::Transport() const {
  std::lock_guard lock(mu_);
  return transport_;
}

bool Client::HasTransport() const { return Transport() != nullptr; }

Error Client::Connect() {
  if (auto t = Transport(); t && t->IsConnected()) return {};
  if (Hostname.empty()) return Error("Not connected");
  auto dialed = lwclient::Transport::Dial(Hostname, Port);
  if (!dialed.Ok()) return dialed.Err();
  std::shared_ptr<lwclient::Transport> t = std::move(dialed).Value();
  t->Handle("STI", [this](const linkweave::LinkWeaveBundle& b) { HandleSTI(b); });
  std::lock_guard lock(mu_);
  transport_ = std::move(t);
  username_ = "system";
  logReady_.notify_all();
  return {};
}

bool Client::IsConnected() {
  auto t = Transport();
  if (!t) return false;
  if (t->IsConnected()) return true;
  if (NetworkInit(DefaultOptions(), clock_)) return false;
  settings::EBOOT.store(false);
  return true;
}

void Client::Done() {
  auto t = Transport();
  if (!t) return;
  (void)t->Send(linkweave::LinkWeaveBundle{.ID = "BYE"});
  clock_.Sleep(kByeWait);
  t->Close();
}

Reply Client::SendAndWait(const std::string& code, const std::vector<uint8_t>& payload,
                          const std::vector<std::string>& accepted, bool binary) {
  std::lock_guard inFlight(requestMu_);
  auto t = Transport();
  if (!t || !t->IsConnected()) return {{}, Error("Not connected")};
  t->DropReplies();  // late answers to an earlier request that timed out
  linkweave::LinkWeaveBundle request{.ID = code, .Payload = payload, .Binary = binary || NeedsStuffing(payload)};
  // The wait counts from before the send: a reply (or a clock step) may come before Send returns.
  const int64_t deadline = clock_.NowNanos() + std::chrono::nanoseconds(kReplyWait).count();
  if (Error err = t->Send(request)) return {{}, err};
  for (;;) {
    if (auto reply = t->NextReply(5ms)) {
      const bool ok = accepted.empty() || std::find(accepted.begin(), accepted.end(), reply->ID) != accepted.end();
      return {std::move(*reply), ok ? Error() : Error("Unexpected message")};
    }
    if (!t->IsConnected()) return {{}, Error("Not connected")};
    if (clock_.NowNanos() >= deadline) return {{}, Error("timeout error")};
  }
}

void Client::LogMessage(const std::string& req, const std::string& message) {
  if (settings::DONTLOG.load()) return;
  {
    std::lock_guard lock(logMu_);
    if (Messages.size() >= kLogRoom) {
      Messages.pop_front();  // the service is behind or gone: keep the newest lines, never wait
      droppedLogs_.fetch_add(1);
    }
    Messages.push_back({req, message});
  }
  logReady_.notify_one();
}

size_t Client::PendingLogMessages() const {
  std::lock_guard lock(logMu_);
  return Messages.size();
}

void Client::LogSender() {
  try {
    for (;;) {
      api::LogMessage m;
      {
        std::unique_lock lock(logMu_);
        // With nothing to send the task sleeps until a line comes.
        logReady_.wait_for(lock, 1000ms, [&] { return stopping_ || !Messages.empty(); });
        if (stopping_) return;
        if (Messages.empty()) continue;
        auto t = Transport();
        if (!t || !t->IsConnected()) {
          // They wait, the oldest going first when full, and are tried again every 50 ms: lines already waiting
          // made the wait above return at once, and the task spun.
          logReady_.wait_for(lock, 50ms, [&] { return stopping_; });
          continue;
        }
        m = std::move(Messages.front());
        Messages.pop_front();
      }
      auto t = Transport();
      if (!t) continue;
      std::vector<uint8_t> payload(m.message.begin(), m.message.end());
      (void)t->Send(linkweave::LinkWeaveBundle{.ID = m.req, .Payload = payload, .Binary = NeedsStuffing(payload)});
    }
  } catch (...) {
    kfmt::Printf("api: log task ended by an exception\n");
  }
}

std::string Client::Session() const {
  std::lock_guard lock(mu_);
  return session_;
}

void Client::SetSession(std::string token) {
  std::lock_guard lock(mu_);
  session_ = std::move(token);
}

std::string Client::Username() const {
  std::lock_guard lock(mu_);
  return username_;
}

std::string Client::MOTD() const {
  std::lock_guard lock(mu_);
  return motd_;
}

std::vector<uint8_t> Client::WithSession(const std::string& rest) const {
  std::string token = Session();
  if (token.empty()) token = options_.FallbackSession;
  std::vector<uint8_t> out(token.begin(), token.end());
  out.insert(out.end(), rest.begin(), rest.end());
  return out;
}

std::shared_ptr<Client> CONN() {
  std::lock_guard lock(connMu);
  if (!conn) conn = std::make_shared<Client>(Options{});
  return conn;
}

Error NetworkInit(const Options& options, Clock& clock) {
  auto fresh = std::make_shared<Client>(options, clock);
  Error err = fresh->Connect();
  std::shared_ptr<Client> old;
  {
    std::lock_guard lock(connMu);
    old = std::move(conn);
    conn = std::move(fresh);
  }
  return err;  // the old client goes when its last user lets go
}

void SetDefaultOptions(Options options) {
  std::lock_guard lock(defaultsMu);
  defaults = std::move(options);
}

Options DefaultOptions() {
  std::lock_guard lock(defaultsMu);
  return defaults;
}

std::string GetHumanVersion() {
  return kfmt::Sprintf("Kestrodyn version %s, build %s (built on %s (UTC) from git revision %s)", KESTRODYN_VERSION,
                       KESTRODYN_BUILD, KESTRODYN_BUILD_TIME, KESTRODYN_REVISION);
}

}  // namespace kestrodyn::api
