// A stand-in for the network service on 127.0.0.1 for tests of its clients: each connection is served on a task
// of its own, and an answer may also push frames to any connection it has seen.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "api/client.h"
#include "base/error.h"
#include "linkweave/client/line_socket.h"
#include "linkweave/link_weave_bundle.h"

namespace kestrodyn::testing {

class FakeService {
 public:
  // One accepted connection. Frames sent to it arrive whole, whichever task sends them.
  class Peer {
   public:
    explicit Peer(int fd) : conn_(fd, 64 << 20) {}
    Error Send(const linkweave::LinkWeaveBundle& b) {
      auto wire = b.MarshalBinary();
      if (!wire.Ok()) return wire.Err();
      std::lock_guard lock(mu_);
      return conn_.WriteAll(*wire);
    }

   private:
    friend class FakeService;
    lwclient::LineSocket conn_;
    std::mutex mu_;
  };
  using Frames = std::vector<linkweave::LinkWeaveBundle>;
  // The frames to send back for one received frame; none leaves it unanswered.
  using Answer = std::function<Frames(const linkweave::LinkWeaveBundle&)>;
  using PeerAnswer = std::function<Frames(const std::shared_ptr<Peer>&, const linkweave::LinkWeaveBundle&)>;

  explicit FakeService(Answer answer)
      : FakeService([a = std::move(answer)](const std::shared_ptr<Peer>&, const linkweave::LinkWeaveBundle& b) {
          return a(b);
        }, 0) {}
  // Port 0 takes a free one.
  FakeService(PeerAnswer answer, int port) : answer_(std::move(answer)) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd_, 8) != 0) {
      failure_ = Error("127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno));
      return;
    }
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    task_ = std::jthread([this] { Serve(); });
  }
  ~FakeService() {
    stop_ = true;
    if (fd_ >= 0) shutdown(fd_, SHUT_RDWR);
    if (task_.joinable()) task_.join();
    // The accepting task has ended: nobody adds to the list now.
    for (auto& t : connections_) t.join();
    if (fd_ >= 0) close(fd_);
  }
  FakeService(const FakeService&) = delete;
  FakeService& operator=(const FakeService&) = delete;

  // Why it does not listen; empty when it does.
  const Error& Failure() const { return failure_; }
  int Port() const { return port_; }
  int Accepted() const { return accepted_.load(); }
  std::vector<linkweave::LinkWeaveBundle> Got() {
    std::lock_guard lock(mu_);
    return got_;
  }
  size_t Count() {
    std::lock_guard lock(mu_);
    return got_.size();
  }
  api::Options ClientOptions() const {
    return api::Options{.Hostname = "127.0.0.1", .Port = port_, .FallbackSession = "12345678901234567890123456789012",
                   .LocalAccessToken = "00112233aabbccdd"};
  }

 private:
  void Serve() {
    pollfd p{fd_, POLLIN, 0};
    while (!stop_) {
      if (poll(&p, 1, 20) <= 0) continue;
      int c = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) return;
      accepted_++;
      connections_.emplace_back([this, peer = std::make_shared<Peer>(c)] { Talk(peer); });
    }
  }
  void Talk(const std::shared_ptr<Peer>& peer) {
    std::vector<uint8_t> line;
    while (!stop_) {
      auto st = peer->conn_.ReadLine(line, std::chrono::milliseconds(20));
      if (st == lwclient::LineSocket::Status::Timeout) continue;
      if (st != lwclient::LineSocket::Status::Line) break;
      linkweave::LinkWeaveBundle b;
      if (b.UnmarshalBinary(line)) continue;
      {
        std::lock_guard lock(mu_);
        got_.push_back(b);
      }
      for (const auto& reply : answer_(peer, b)) (void)peer->Send(reply);
    }
    peer->conn_.Shutdown();
  }

  PeerAnswer answer_;
  Error failure_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> accepted_{0};
  std::mutex mu_;
  std::vector<linkweave::LinkWeaveBundle> got_;
  std::list<std::jthread> connections_;  // only the accepting task adds
  std::jthread task_;
};

}  // namespace kestrodyn::testing
