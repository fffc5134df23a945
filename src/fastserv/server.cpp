// The fast socket server: accepting, the hello, each user's spooler, the broadcaster and the owner.
#include "fastserv/server.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "base/panic.h"
#include "base/thread_name.h"
#include "encoding/ffpak/ffpak.h"
#include "fmt/kfmt.h"

namespace kestrodyn::fastserv {

namespace {

using namespace std::chrono_literals;

constexpr auto kPoll = 50ms;
constexpr int kAcceptBurst = 1024;

std::string Md5Hex(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr) != 1)
    throw Panic("MD5 digest unavailable");
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned i = 0; i < length; ++i) {
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

// Compares without an early exit, so timing tells nothing about the token.
bool SameSecret(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

// The hello, welcome, ping and pong: a user's copy relayed would reach every other user as the server's own.
bool TransportCode(uint8_t code) { return code == 'F' || code == 'H' || code == 'J' || code == 'L'; }

// Refused at once with a reset: nothing to wind down, so a flood costs the loop as little as it can.
void Refuse(int fd) {
  linger now{1, 0};
  setsockopt(fd, SOL_SOCKET, SO_LINGER, &now, sizeof now);
  close(fd);
}

Error WriteMessage(lwclient::LineSocket& conn, std::span<const uint8_t> message) {
  std::vector<uint8_t> wire;
  ffpak::FFPackInto(message, wire);
  wire.push_back('\r');
  wire.push_back('\n');
  return conn.WriteAll(wire);
}

}  // namespace

Server::Server(std::string service, Clock& clock) : Service(std::move(service)), clock_(clock) {}

Server::~Server() {
  Stop();
  if (stopFd_ >= 0) close(stopFd_);
}

std::unique_ptr<Server> NewServer(const std::string& service, Clock& clock) {
  return std::make_unique<Server>(service, clock);
}

bool Server::NeedsToken(const std::string& host) {
  in_addr a{};
  if (host.empty() || host == "localhost") return false;
  if (inet_pton(AF_INET, host.c_str(), &a) != 1) return true;
  return (ntohl(a.s_addr) >> 24) != 127;
}

void Server::SetMappings(std::map<uint8_t, Handler> mappings) {
  std::lock_guard lock(mu_);
  Mappings = std::move(mappings);
}

void Server::SetOnConnect(std::function<void(const std::string&)> f) {
  std::lock_guard lock(mu_);
  OnConnect = f ? std::make_shared<std::function<void(const std::string&)>>(std::move(f)) : nullptr;
}

void Server::SetOnDisconnect(std::function<void()> f) {
  std::lock_guard lock(mu_);
  OnDisconnect = f ? std::make_shared<std::function<void()>>(std::move(f)) : nullptr;
}

Error Server::Start() {
  if (IsRunning()) return {};
  std::string host;
  int port = -1;
  lwclient::SplitService(Service, host, port);
  if (port < 0) {
    Error err(kfmt::Sprintf("Could not resolve service: [%s]: %s\n", Service, "invalid port"));
    kfmt::Printf("%s", err.Text());
    return err;
  }
  const bool needsToken = RequireToken || NeedsToken(host);
  if (needsToken && AccessToken.empty()) {
    Error err(kfmt::Sprintf("Could not start service [%s]: %s\n", Service, "an access token is required"));
    kfmt::Printf("%s", err.Text());
    return err;
  }
  RequireToken = needsToken;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  const std::string bindHost = host.empty() || host == "localhost" ? "127.0.0.1" : host;
  if (inet_pton(AF_INET, bindHost.c_str(), &addr.sin_addr) != 1) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (int rc = getaddrinfo(bindHost.c_str(), nullptr, &hints, &found); rc != 0 || !found) {
      Error err(kfmt::Sprintf("Could not resolve service: [%s]: %s\n", Service, gai_strerror(rc)));
      kfmt::Printf("%s", err.Text());
      return err;
    }
    addr.sin_addr = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
  }
  // Tasks a fault ended are still to be joined; their stop signal is then taken back.
  if (acceptTask_.joinable()) acceptTask_.join();
  if (broadcastTask_.joinable()) broadcastTask_.join();
  if (stopFd_ < 0) stopFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (stopFd_ < 0) {
    Error err(kfmt::Sprintf("Could not start service [%s]: %s\n", Service, std::strerror(errno)));
    kfmt::Printf("%s", err.Text());
    return err;
  }
  uint64_t signalled;
  [[maybe_unused]] ssize_t drained = read(stopFd_, &signalled, sizeof signalled);
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  int one = 1;
  if (fd >= 0) setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  // A deep backlog: a flood that fills it would hold a legitimate user's connect for a second's retry.
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, SOMAXCONN) != 0) {
    Error err(kfmt::Sprintf("Could not start service [%s]: %s\n", Service, std::strerror(errno)));
    if (fd >= 0) close(fd);
    kfmt::Printf("%s", err.Text());
    return err;
  }
  sockaddr_in bound{};
  socklen_t len = sizeof bound;
  getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len);
  boundPort_.store(ntohs(bound.sin_port));
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &bound.sin_addr, text, sizeof text);
  boundHost_ = text;
  listenFd_ = fd;
  {
    std::lock_guard lock(mu_);
    ClientList.clear();
  }
  InChannel.Clear();
  Running.store(true);
  broadcastTask_ = std::jthread([this] {
    NameThisThread("serve-broadcast");
    Broadcaster();
  });
  acceptTask_ = std::jthread([this] {
    NameThisThread("serve-accept");
    AcceptLoop();
  });
  return {};
}

void Server::Run() {
  if (Start()) return;
  while (IsRunning()) clock_.Sleep(kPoll);
}

void Server::Halt() {
  Running.store(false);
  if (stopFd_ >= 0) {
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(stopFd_, &one, sizeof one);
  }
}

void Server::Stop() {
  Halt();
  if (acceptTask_.joinable()) acceptTask_.join();
  if (broadcastTask_.joinable()) broadcastTask_.join();
  {
    std::lock_guard lock(mu_);
    for (auto& [name, user] : ClientList) user->Close();
  }
  connections_.Wait();
  if (listenFd_ >= 0) {
    close(listenFd_);
    listenFd_ = -1;
  }
}

std::string Server::BoundAddress() const { return boundHost_ + ":" + std::to_string(boundPort_.load()); }

void Server::AcceptLoop() {
  try {
    while (IsRunning()) {
      pollfd p[2]{{listenFd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
      if (poll(p, 2, -1) <= 0 || (p[0].revents & POLLIN) == 0) continue;
      // Everything waiting is taken in one go: a backlog that fills drops every newcomer's connect for a second.
      for (int n = 0; n < kAcceptBurst && IsRunning(); ++n) {
        sockaddr_in peer{};
        socklen_t len = sizeof peer;
        int fd = accept4(listenFd_, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_CLOEXEC);
        if (fd < 0) break;
        // The hello's time runs from the accept, not from when a busy machine gets its task going; taken before
        // the connection counts as pending, so whoever sees the count knows the deadline is set.
        const int64_t deadline = clock_.NowNanos() + HelloTimeout.count();
        auto waiting = AdmitPending(peer.sin_addr.s_addr, fd, deadline);
        if (!waiting) {
          Refuse(fd);
          continue;
        }
        auto conn = std::make_shared<std::unique_ptr<lwclient::LineSocket>>(
            std::make_unique<lwclient::LineSocket>(fd, kMaxLine));
        try {
          connections_.Start("serve-conn", [this, conn, waiting] { Connection(std::move(*conn), waiting); });
        } catch (...) {
          ReleasePending(*waiting);  // before the socket closes: nothing may shut its number down after
          throw;
        }
      }
    }
  } catch (...) {
    kfmt::Printf("fastserv: accept task ended by an exception\n");
    Halt();
  }
}

void Server::Broadcaster() {
  try {
    while (IsRunning()) {
      std::optional<lwclient::MessageQueue::Message> message;
      if (InChannel.WakeFd() >= 0) {
        pollfd p[2]{{InChannel.WakeFd(), POLLIN, 0}, {stopFd_, POLLIN, 0}};
        if (poll(p, 2, -1) <= 0) continue;
        message = InChannel.TryPop();
      } else {
        message = InChannel.PopWait(kPoll);  // a queue that got no wake fd is still served
      }
      if (!message) continue;
      std::vector<std::shared_ptr<Client>> users;
      {
        std::lock_guard lock(mu_);
        for (auto& [name, user] : ClientList) users.push_back(user);
      }
      // One buffer for every user: a user that reads nothing holds no copy of its own.
      auto shared = std::make_shared<const std::vector<uint8_t>>(std::move(*message));
      for (auto& user : users) {
        if (user->SendShared(shared)) DropUser(user, "buffer full");
      }
    }
  } catch (...) {
    kfmt::Printf("fastserv: broadcaster ended by an exception\n");
  }
}

void Server::DropUser(const std::shared_ptr<Client>& user, const char* why) {
  kfmt::Printf("Dropping client due to %s\n", why);
  user->Close();
  Remove(user);
  CheckOwnership();
}

void Server::SendToAll(std::vector<uint8_t> message) {
  if (!InChannel.TryPush(std::move(message))) kfmt::Printf("fastserv: all-users queue full, message dropped\n");
}

std::shared_ptr<Client> Server::Hello(std::unique_ptr<lwclient::LineSocket>& conn, Waiting& waiting) {
  std::vector<uint8_t> line;
  for (;;) {
    if (!IsRunning() || clock_.NowNanos() >= waiting.deadline) return nullptr;
    if (!conn->HasLine()) {
      pollfd p{conn->Fd(), POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(kPoll.count())) <= 0) continue;
    }
    // Marked before the bytes leave the socket: whoever looks for a silent connection sees one or the other.
    waiting.heard.store(true);
    auto st = conn->ReadLine(line, std::chrono::milliseconds(0));
    if (st == lwclient::LineSocket::Status::Line) break;
    if (st != lwclient::LineSocket::Status::Timeout) return nullptr;
  }
  auto hello = ffpak::FFUnpack(line);
  if (hello.size() < 2 || hello[0] != 'F') return nullptr;
  std::string name(hello.begin() + 1, hello.end());
  std::string token;
  if (auto colon = name.find(':'); colon != std::string::npos) {
    token = name.substr(colon + 1);
    name.resize(colon);
  }
  if (name.empty()) return nullptr;
  if (RequireToken && !SameSecret(token, AccessToken)) {
    kfmt::Printf("fastserv: hello from %s refused: no valid access token\n", conn->RemoteAddress());
    return nullptr;
  }
  const std::string userToken = Md5Hex(name + conn->RemoteAddress() + conn->LocalAddress());
  auto user = std::make_shared<Client>(name, std::move(conn), userToken, clock_.NowNanos());
  user->Received(line.size());
  bool owns = false;
  {
    std::lock_guard lock(mu_);
    if (static_cast<int>(ClientList.size()) >= MaxUsers || ClientList.count(name)) {
      kfmt::Printf("fastserv: hello from %s refused: name in use or share full\n", name);
      return nullptr;
    }
    ClientList[name] = user;
    // The first to arrive owns the share, whatever the order of the names: allocated after the welcome, a second
    // user could come in between and take it by coming first in the list.
    if (!ClientList.count(owner_)) {
      owner_ = name;
      owns = true;
    }
    (void)user->SendMessage({'H'});
  }
  if (owns) kfmt::Printf("-> Allocated ownership to %s as there was no valid owner...\n", name);
  return user;
}

std::shared_ptr<Server::Waiting> Server::AdmitPending(uint32_t from, int fd, int64_t deadline) {
  std::lock_guard lock(pendingMu_);
  for (;;) {
    auto mine = pendingFrom_.find(from);
    const bool addressFull = mine != pendingFrom_.end() && mine->second >= MaxPendingPerAddress;
    if (!addressFull && pending_ < MaxPending) break;
    // An address at its bound makes room among its own connections; a full server among all of them.
    if (!EvictSilentLocked(addressFull ? &from : nullptr)) return nullptr;
  }
  auto w = std::make_shared<Waiting>();
  w->from = from;
  w->fd = fd;
  w->deadline = deadline;
  waiting_.push_back(w);
  ++pending_;
  ++pendingFrom_[from];
  return w;
}

// The oldest waiting connection (from `from`, when given) that has sent nothing is shut down and no longer
// counts; false when every one has spoken. A connection is heard before its task takes bytes off the socket, so
// one whose socket holds nothing and that is not heard after that look has sent nothing.
bool Server::EvictSilentLocked(const uint32_t* from) {
  for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
    Waiting& w = **it;
    if ((from && w.from != *from) || w.heard.load()) continue;
    char c;
    if (recv(w.fd, &c, 1, MSG_PEEK | MSG_DONTWAIT) > 0 || w.heard.load()) continue;
    // Listed, so its task has not let go of the socket: the number is still this connection's.
    shutdown(w.fd, SHUT_RDWR);
    UnlistLocked(w);
    return true;
  }
  return false;
}

void Server::UnlistLocked(Waiting& w) {
  if (!w.listed) return;
  w.listed = false;
  waiting_.remove_if([&](const std::shared_ptr<Waiting>& p) { return p.get() == &w; });
  --pending_;
  if (auto it = pendingFrom_.find(w.from); it != pendingFrom_.end() && --it->second <= 0) pendingFrom_.erase(it);
}

void Server::ReleasePending(Waiting& w) {
  std::lock_guard lock(pendingMu_);
  UnlistLocked(w);
}

int Server::Pending() const {
  std::lock_guard lock(pendingMu_);
  return pending_;
}

void Server::Connection(std::unique_ptr<lwclient::LineSocket> conn, const std::shared_ptr<Waiting>& waiting) {
  try {
    std::shared_ptr<Client> user;
    {
      // Released before the socket can close, on every way out.
      struct Release {
        Server& s;
        Waiting& w;
        ~Release() { s.ReleasePending(w); }
      } release{*this, *waiting};
      user = Hello(conn, *waiting);
    }
    if (user) Spool(user);
  } catch (...) {
    kfmt::Printf("fastserv: connection task ended by an exception\n");
  }
}

void Server::Spool(const std::shared_ptr<Client>& user) {
  std::map<uint8_t, Handler> mappings;
  std::shared_ptr<std::function<void(const std::string&)>> onConnect;
  std::shared_ptr<std::function<void()>> onDisconnect;
  {
    std::lock_guard lock(mu_);
    mappings = Mappings;
    onConnect = OnConnect;
    onDisconnect = OnDisconnect;
  }
  // The welcome goes out before the connect callback, which may wait.
  if (auto h = user->Incoming.TryPop()) {
    if (WriteMessage(*user->Conn, *h)) user->Close();
  }
  if (onConnect) (*onConnect)(user->Name);
  CheckOwnership();

  std::vector<uint8_t> line;
  while (IsRunning() && !user->IsClosed()) {
    auto st = user->Conn->ReadLine(line, kPoll, user->Incoming.WakeFd());
    if (st == lwclient::LineSocket::Status::Closed || st == lwclient::LineSocket::Status::TooLong) break;
    if (st == lwclient::LineSocket::Status::Line) {
      user->Received(line.size());
      auto message = ffpak::FFUnpack(line);
      if (!message.empty()) {
        const uint8_t code = message[0];
        if (code == 'I') {
          (void)user->SendMessage({'J'});
          user->LastActive.store(clock_.NowNanos());
        } else if (code == 'K') {
          break;
        } else if (auto h = mappings.find(code); h != mappings.end()) {
          h->second(*user, *this, message);
        } else if (!TransportCode(code)) {
          SendToAll(std::move(message));
        }
      }
    }
    bool failed = false;
    while (auto out = user->Incoming.TryPop()) {
      if (WriteMessage(*user->Conn, *out)) {
        failed = true;
        break;
      }
    }
    if (failed) break;
  }
  user->Close();
  Remove(user);
  if (onDisconnect) (*onDisconnect)();
  CheckOwnership();
}

void Server::Remove(const std::shared_ptr<Client>& user) {
  std::lock_guard lock(mu_);
  auto it = ClientList.find(user->Name);
  if (it != ClientList.end() && it->second == user) ClientList.erase(it);
}

void Server::CheckOwnership() {
  std::string allocated;
  {
    std::lock_guard lock(mu_);
    if (ClientList.count(owner_) || ClientList.empty()) return;
    owner_ = ClientList.begin()->first;
    allocated = owner_;
  }
  kfmt::Printf("-> Allocated ownership to %s as there was no valid owner...\n", allocated);
}

bool Server::IsOwner(const memory::ShareUser& user) const {
  std::lock_guard lock(mu_);
  auto it = ClientList.find(user.UserName());
  return it != ClientList.end() && it->second.get() == &user && owner_ == user.UserName();
}

bool Server::TransferOwnership(const memory::ShareUser& user, const std::string& name) {
  std::string from;
  {
    std::lock_guard lock(mu_);
    auto self = ClientList.find(user.UserName());
    if (self == ClientList.end() || self->second.get() != &user || owner_ != user.UserName()) return false;
    if (!ClientList.count(name)) return false;
    from = owner_;
    owner_ = name;
  }
  kfmt::Printf("-> Transferred ownership from %s to %s...\n", from, name);
  return true;
}

std::shared_ptr<Client> Server::Find(const std::string& name) const {
  std::lock_guard lock(mu_);
  auto it = ClientList.find(name);
  return it == ClientList.end() ? nullptr : it->second;
}

std::string Server::Owner() const {
  std::lock_guard lock(mu_);
  return owner_;
}

std::vector<std::string> Server::UserNames() const {
  std::lock_guard lock(mu_);
  std::vector<std::string> names;
  for (auto& [name, user] : ClientList) names.push_back(name);
  return names;
}

}  // namespace kestrodyn::fastserv
