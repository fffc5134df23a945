// The fast socket server: users connect over TCP, say hello ("F" + name), get a welcome ("H") and then exchange
// one-byte-coded messages, byte-stuffed and ending in CR LF. Codes in Mappings go to their handlers on the
// sender's task; other codes go to every user. The first user owns the session until it hands ownership on.
//
//   auto s = NewServer(":8581");            // 127.0.0.1; "0.0.0.0:8581" listens everywhere and needs a token
//   s->AccessToken = "...";                 // required in the hello ("F" + name + ":" + token) when set
//   s->Mappings['D'] = handler;
//   if (Error e = s->Start()) ...           // or Run(), which serves on the calling task until Stop
//   s->SendToAll(msg); s->Stop();
//
// Connections that have not said hello yet are bounded, in all and per remote address: when either bound is
// reached, the oldest such connection that has sent nothing yet is closed to make room (users that arrive
// through a tunnel all come from one address), and only when every one of them has spoken is the newcomer
// closed at once. Users never relay the transport's own codes to the others.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/clock.h"
#include "base/task_group.h"
#include "core/memory/share_server.h"
#include "fastserv/client.h"
#include "linkweave/client/message_queue.h"

namespace kestrodyn::fastserv {

class Server final : public memory::ShareServer {
 public:
  static constexpr size_t kAllRoom = 0x100000;
  static constexpr size_t kMaxLine = 64 * 1024;
  static constexpr int kDefaultMaxUsers = 16;
  static constexpr int kDefaultMaxPending = 32;
  static constexpr int kDefaultMaxPendingPerAddress = 8;

  explicit Server(std::string service, Clock& clock = SystemClock());
  ~Server() override;

  // ShareServer.
  void SetMappings(std::map<uint8_t, Handler> mappings) override;
  void SetOnConnect(std::function<void(const std::string&)> f) override;
  void SetOnDisconnect(std::function<void()> f) override;
  Error Start() override;
  void Stop() override;
  bool IsRunning() const override { return Running.load(std::memory_order_relaxed); }
  void SendToAll(std::vector<uint8_t> message) override;
  bool IsOwner(const memory::ShareUser& user) const override;
  bool TransferOwnership(const memory::ShareUser& user, const std::string& name) override;
  bool IsUserConnected(const std::string& name) const override { return Find(name) != nullptr; }

  // Serves on the calling task until Stop; returns at once when the port cannot be opened.
  void Run();
  std::shared_ptr<Client> Find(const std::string& name) const;
  std::string Owner() const;
  std::vector<std::string> UserNames() const;
  // Connections waiting for their hello.
  int Pending() const;
  // The address actually listened on ("127.0.0.1:port"), once started.
  std::string BoundAddress() const;
  int BoundPort() const { return boundPort_.load(); }

  // Settings, before Start.
  const std::string Service;
  std::string AccessToken;   // empty: none; required whenever the address is not a loopback one
  bool RequireToken = false; // also on a loopback address
  int MaxUsers = kDefaultMaxUsers;
  int MaxPending = kDefaultMaxPending;
  int MaxPendingPerAddress = kDefaultMaxPendingPerAddress;
  std::chrono::nanoseconds HelloTimeout = std::chrono::seconds(10);

  std::atomic<bool> Running{false};
  lwclient::MessageQueue InChannel{kAllRoom};

  // Whether a listen address needs the access token (every address outside 127.0.0.0/8).
  static bool NeedsToken(const std::string& host);

 private:
  void AcceptLoop();
  void Broadcaster();
  // Running goes down and both tasks, asleep until a socket or the queue has something, wake to see it.
  void Halt();
  // A connection waiting for its hello.
  struct Waiting {
    uint32_t from;                   // IPv4 address
    int fd;
    int64_t deadline;                // when the hello is overdue, on the server's clock
    std::atomic<bool> heard{false};  // bytes have come, or are about to be read
    bool listed = true;              // in waiting_; guarded by pendingMu_
  };
  void Connection(std::unique_ptr<lwclient::LineSocket> conn, const std::shared_ptr<Waiting>& waiting);
  std::shared_ptr<Waiting> AdmitPending(uint32_t from, int fd, int64_t deadline);
  void ReleasePending(Waiting& w);
  bool EvictSilentLocked(const uint32_t* from);
  void UnlistLocked(Waiting& w);
  void Spool(const std::shared_ptr<Client>& user);
  std::shared_ptr<Client> Hello(std::unique_ptr<lwclient::LineSocket>& conn, Waiting& waiting);
  void Remove(const std::shared_ptr<Client>& user);
  void CheckOwnership();
  void DropUser(const std::shared_ptr<Client>& user, const char* why);

  Clock& clock_;
  int listenFd_ = -1;
  int stopFd_ = -1;  // readable once Halt is called, until the next Start
  std::atomic<int> boundPort_{0};
  std::string boundHost_;

  mutable std::mutex mu_;  // guards the fields below
  std::map<std::string, std::shared_ptr<Client>> ClientList;
  std::string owner_;
  std::map<uint8_t, Handler> Mappings;
  std::shared_ptr<std::function<void(const std::string&)>> OnConnect;
  std::shared_ptr<std::function<void()>> OnDisconnect;

  mutable std::mutex pendingMu_;  // guards the three below
  std::list<std::shared_ptr<Waiting>> waiting_;  // oldest first
  int pending_ = 0;
  std::map<uint32_t, int> pendingFrom_;  // by IPv4 address

  std::jthread acceptTask_, broadcastTask_;
  TaskGroup connections_;
};

std::unique_ptr<Server> NewServer(const std::string& service, Clock& clock = SystemClock());

}  // namespace kestrodyn::fastserv
