// The loopback profiling page: one request per connection, read with a bound and a time-out.
#include "frontend/profiling_endpoint.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "base/str_printf.h"
#include "frontend/command_line.h"

namespace kestrodyn::frontend {

namespace {

// Start binds and listens before the object exists, so a taken port is reported to the caller
// rather than lost in the task. Serve then waits in short polls and hands one client at a time to
// Answer, which reads the request, sends Page and returns for Serve to close the connection. The
// poll interval bounds how long an idle endpoint takes to notice a stop.
constexpr int kEndpointPollMs = 100;       // how often the task looks at its stop request
constexpr int kRequestLimit = 4096;
constexpr int kClientWaitMs = 1000;

std::string StatusLines() {
  std::ifstream in("/proc/self/status");
  std::string out, line;
  while (std::getline(in, line))
    if (line.rfind("Threads:", 0) == 0 || line.rfind("VmRSS:", 0) == 0 || line.rfind("VmHWM:", 0) == 0)
      out += line + "\n";
  return out;
}

}  // namespace

Result<std::unique_ptr<ProfilingEndpoint>> ProfilingEndpoint::Start(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Error(StrPrintf("profiling endpoint: %s", std::strerror(errno)));
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  ::inet_pton(AF_INET, kProfilingHost, &a.sin_addr);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0) {
    // The message is built before the close, which could overwrite errno.
    Error e(StrPrintf("profiling endpoint: %s", std::strerror(errno)));
    ::close(fd);
    return e;
  }
  // Reads the bound address back, because with port 0 the system picks the port and a still holds
  // 0.
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  return std::unique_ptr<ProfilingEndpoint>(new ProfilingEndpoint(fd, ntohs(a.sin_port)));
}

// task_ is declared last, so fd_ and port_ are set before the thread starts to use them.
ProfilingEndpoint::ProfilingEndpoint(int fd, int port)
    : fd_(fd), port_(port), task_([this](std::stop_token st) { Serve(st); }) {}

// The socket is closed after the join; otherwise Serve could poll a descriptor number already
// reused elsewhere.
ProfilingEndpoint::~ProfilingEndpoint() {
  task_.request_stop();
  if (task_.joinable()) task_.join();
  ::close(fd_);
}

std::string ProfilingEndpoint::Address() const {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  char text[INET_ADDRSTRLEN] = {};
  if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0) return "";
  ::inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
  return text;
}

std::string ProfilingEndpoint::Page() {
  rusage ru{};
  ::getrusage(RUSAGE_SELF, &ru);
  // Microseconds are padded to six digits: 2 s and 5 us print as 2.000005.
  return StatusLines() + StrPrintf("UserCPU: %ld.%06ld s\nSystemCPU: %ld.%06ld s\n", static_cast<long>(ru.ru_utime.tv_sec),
                                   static_cast<long>(ru.ru_utime.tv_usec), static_cast<long>(ru.ru_stime.tv_sec),
                                   static_cast<long>(ru.ru_stime.tv_usec));
}

void ProfilingEndpoint::Serve(std::stop_token stop) {
  try {
    while (!stop.stop_requested()) {
      pollfd p{.fd = fd_, .events = POLLIN, .revents = 0};
      if (::poll(&p, 1, kEndpointPollMs) <= 0) continue;
      const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      Answer(client);
      ::close(client);
    }
  } catch (...) {
    // The endpoint is a convenience: its failure ends only its own task.
  }
}

void ProfilingEndpoint::Answer(int client) {
  std::string req;
  char buf[512];
  // Stops at the blank line that ends the headers or at the size limit. The limit is tested before
  // each read, so req can reach 4095 + 512 bytes.
  while (req.size() < kRequestLimit && req.find("\r\n\r\n") == std::string::npos) {
    pollfd p{.fd = client, .events = POLLIN, .revents = 0};
    // The wait applies to each read, not to the whole request; a silent client is dropped without
    // an answer.
    if (::poll(&p, 1, kClientWaitMs) <= 0) return;
    const ssize_t n = ::recv(client, buf, sizeof buf, 0);
    if (n <= 0) return;
    req.append(buf, static_cast<size_t>(n));
  }
  // The blank after the path makes the match exact: "GET /x " gets the 404.
  const bool ok = req.rfind("GET / ", 0) == 0 || req.rfind("GET /debug/pprof/ ", 0) == 0;
  const std::string body = ok ? Page() : "not found\n";
  const std::string resp = StrPrintf("HTTP/1.0 %s\r\nContent-Type: text/plain\r\nContent-Length: %zu\r\n\r\n",
                                     ok ? "200 OK" : "404 Not Found", body.size()) +
                           body;
  size_t sent = 0;
  while (sent < resp.size()) {
    // send may take part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer into an
    // error return instead of a SIGPIPE that would end the process.
    const ssize_t n = ::send(client, resp.data() + sent, resp.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

}  // namespace kestrodyn::frontend
