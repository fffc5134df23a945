// A hand-driven user of a fast socket server: says its hello itself and reads messages as they come.
#pragma once

#include <poll.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "base/sanitizers.h"
#include "encoding/ffpak/ffpak.h"
#include "linkweave/client/line_socket.h"
#include "support/assert_ok.h"
#include "support/dial_from.h"

namespace kestrodyn::fastserv {

using Bytes = std::vector<uint8_t>;

// A sanitizer build: its tasks run slower and its shadow memory and quarantine count in what the process holds,
// so bounds on time and memory are the plain build's.
#if defined(KESTRODYN_ASAN) || defined(KESTRODYN_TSAN)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif

inline Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

inline Bytes Wire(const Bytes& message) {
  Bytes w = ffpak::FFPack(message);
  w.push_back('\r');
  w.push_back('\n');
  return w;
}
inline Bytes Wire(const std::string& message) { return Wire(B(message)); }

using testing::DialFrom;

// Whether the other end has closed the connection (reads give end of file or a reset).
inline bool PeerClosed(int fd) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, 0) <= 0) return false;
  char c;
  return recv(fd, &c, 1, MSG_DONTWAIT | MSG_PEEK) <= 0;
}

struct RawUser {
  std::unique_ptr<lwclient::LineSocket> conn;
  explicit RawUser(int port) {
    auto c = lwclient::LineSocket::Dial("127.0.0.1", port, 32 << 20);
    EXPECT_OK(c);
    if (c.Ok()) conn = std::move(c).Value();
  }
  void Send(const Bytes& message) { ASSERT_OK(conn->WriteAll(Wire(message))); }
  void Send(const std::string& message) { Send(B(message)); }
  // The next message, or "<closed>" / "<timeout>".
  std::string Next(std::chrono::milliseconds bound = std::chrono::milliseconds(5000)) {
    Bytes m;
    return NextBytes(m, bound);
  }
  std::string NextBytes(Bytes& m, std::chrono::milliseconds bound = std::chrono::milliseconds(5000)) {
    using namespace std::chrono_literals;
    Bytes line;
    const auto end = std::chrono::steady_clock::now() + bound;
    while (std::chrono::steady_clock::now() < end) {
      auto st = conn->ReadLine(line, 20ms);
      if (st == lwclient::LineSocket::Status::Line) {
        m = ffpak::FFUnpack(line);
        return std::string(m.begin(), m.end());
      }
      if (st != lwclient::LineSocket::Status::Timeout) return "<closed>";
    }
    return "<timeout>";
  }
};

}  // namespace kestrodyn::fastserv
