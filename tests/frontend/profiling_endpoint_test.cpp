// The profiling endpoint: loopback only, answers its page, and a taken port fails only its start.
#include "frontend/profiling_endpoint.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "frontend/command_line.h"
#include "support/assert_ok.h"

namespace kestrodyn::frontend {
namespace {

// Sends one request to the loopback port and returns all that comes back until the peer closes. A
// failed connect returns an empty string, which fails the prefix checks below.
std::string Get(int port, const std::string& request) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
  timeval tv{.tv_sec = 5, .tv_usec = 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  std::string out;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    char buf[1024];
    // recv gives 0 when the peer closes and -1 when the five-second timeout runs out; either ends
    // the loop and keeps what has arrived.
    for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

TEST(ProfilingEndpoint, ServesOnLoopbackOnly) {
  // Port 0 lets the system choose a free port, so the number has to be read back with Port().
  auto ep = ProfilingEndpoint::Start(0);
  ASSERT_OK(ep);
  const int port = (*ep)->Port();
  ASSERT_GT(port, 0);
  const std::string page = Get(port, "GET /debug/pprof/ HTTP/1.0\r\n\r\n");
  EXPECT_EQ(page.rfind("HTTP/1.0 200 OK\r\n", 0), 0u) << page;
  EXPECT_NE(page.find("Threads:"), std::string::npos) << page;
  EXPECT_EQ(Get(port, "GET /other HTTP/1.0\r\n\r\n").rfind("HTTP/1.0 404", 0), 0u);

  EXPECT_EQ((*ep)->Address(), "127.0.0.1");
  EXPECT_STREQ(kProfilingHost, "127.0.0.1");

  // The first endpoint must still be alive here, since it is what holds the port.
  auto again = ProfilingEndpoint::Start(port);
  EXPECT_FALSE(again.Ok()) << "a taken port fails the start";
  ep->reset();
}

}  // namespace
}  // namespace kestrodyn::frontend
