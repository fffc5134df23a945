// A stand-in for the network service on 127.0.0.1 for tests of its clients.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "api/client.h"
#include "linkweave/client/line_socket.h"
#include "linkweave/link_weave_bundle.h"

namespace kestrodyn::testing {

// A stand-in for the network service on 127.0.0.1: answers each frame through `answer` (nothing when it
// returns no frames) and records what it got.
class FakeService {
 public:
  using Answer = std::function<std::vector<linkweave::LinkWeaveBundle>(const linkweave::LinkWeaveBundle&)>;
  explicit FakeService(Answer answer) : answer_(std::move(answer)) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(fd_, 4);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    task_ = std::jthread([this] { Serve(); });
  }
  ~FakeService() {
    stop_ = true;
    shutdown(fd_, SHUT_RDWR);
    task_.join();
    close(fd_);
  }
  int Port() const { return port_; }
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
      int c = accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      lwclient::LineSocket conn(c, 64 << 20);
      std::vector<uint8_t> line;
      while (!stop_) {
        auto st = conn.ReadLine(line, std::chrono::milliseconds(20));
        if (st == lwclient::LineSocket::Status::Timeout) continue;
        if (st != lwclient::LineSocket::Status::Line) break;
        linkweave::LinkWeaveBundle b;
        if (b.UnmarshalBinary(line)) continue;
        {
          std::lock_guard lock(mu_);
          got_.push_back(b);
        }
        for (const auto& reply : answer_(b)) (void)conn.WriteAll(*reply.MarshalBinary());
      }
    }
  }

  Answer answer_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::mutex mu_;
  std::vector<linkweave::LinkWeaveBundle> got_;
  std::jthread task_;
};

}  // namespace kestrodyn::testing
