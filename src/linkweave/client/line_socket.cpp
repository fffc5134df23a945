// Line framing over TCP sockets, with bounded waits and capped lines.
#include "linkweave/client/line_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kestrodyn::lwclient {

namespace {

// Moves lines over a non-blocking socket that Dial connects and a LineSocket then owns. Received
// bytes collect in buf_, and TakeLine cuts finished lines off its front; scanned_ marks how much
// of it is known to hold no line feed. ReadLine serves buffered lines first and otherwise makes
// one poll and at most one receive, so Timeout can also mean that part of a line has arrived and
// the caller should ask again. WriteAll loops until everything is sent or its time is up.
constexpr auto kWriteWait = std::chrono::seconds(5);

std::string AddressText(const sockaddr_in& a) {
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
  return std::string(text) + ":" + std::to_string(ntohs(a.sin_port));
}

}  // namespace

// Splits at the last colon: "name:80" gives "name" and 80, while a plain "80" gives an empty host.
// The host is set even when the port is bad and stays -1.
void SplitService(const std::string& service, std::string& host, int& port) {
  const size_t colon = service.rfind(':');
  host = colon == std::string::npos ? std::string() : service.substr(0, colon);
  const std::string digits = colon == std::string::npos ? service : service.substr(colon + 1);
  port = -1;
  // Five digits at most keep p from overflowing; 70000 gets through here and is turned down by the
  // range test at the end.
  if (digits.empty() || digits.size() > 5) return;
  int p = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return;
    p = p * 10 + (c - '0');
  }
  if (p <= 65535) port = p;
}

LineSocket::LineSocket(int fd, size_t maxLine) : fd_(fd), maxLine_(maxLine) {
  int one = 1;
  // Sends short lines at once instead of holding them back to be joined with later data.
  setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

LineSocket::~LineSocket() {
  if (fd_ >= 0) close(fd_);
}

// Uses the first IPv4 address found. The wait covers the connection, not the name lookup before
// it.
Result<std::unique_ptr<LineSocket>> LineSocket::Dial(const std::string& host, int port, size_t maxLine,
                                                     std::chrono::milliseconds wait) {
  if (port < 0 || port > 65535) return Error("dial tcp: invalid port");
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string name = host.empty() ? "127.0.0.1" : host;
  if (int rc = getaddrinfo(name.c_str(), nullptr, &hints, &found); rc != 0 || !found)
    return Error("dial tcp " + name + ": " + gai_strerror(rc));
  sockaddr_in addr = *reinterpret_cast<sockaddr_in*>(found->ai_addr);
  freeaddrinfo(found);
  addr.sin_port = htons(static_cast<uint16_t>(port));

  // Non-blocking, so connect returns at once with EINPROGRESS and the poll below can limit the
  // wait.
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return Error(std::string("dial tcp: ") + std::strerror(errno));
  const std::string where = "dial tcp " + AddressText(addr) + ": ";
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    if (errno != EINPROGRESS) {
      Error err(where + std::strerror(errno));
      close(fd);
      return err;
    }
    pollfd p{fd, POLLOUT, 0};
    if (poll(&p, 1, static_cast<int>(wait.count())) <= 0) {
      close(fd);
      return Error(where + "i/o timeout");
    }
    // The socket becomes writable when a connection fails as well, so only SO_ERROR tells the two
    // apart.
    int soErr = 0;
    socklen_t len = sizeof soErr;
    getsockopt(fd, SOL_SOCKET, SO_ERROR, &soErr, &len);
    if (soErr != 0) {
      close(fd);
      return Error(where + std::strerror(soErr));
    }
  }
  return std::make_unique<LineSocket>(fd, maxLine);
}

// True means that the next ReadLine returns a line without touching the socket.
bool LineSocket::HasLine() const { return std::find(buf_.begin() + scanned_, buf_.end(), '\n') != buf_.end(); }

bool LineSocket::TakeLine(std::vector<uint8_t>& line) {
  auto lf = std::find(buf_.begin() + scanned_, buf_.end(), '\n');
  if (lf == buf_.end()) {
    // The next search starts at the new bytes, so a long line arriving in pieces is not searched
    // from its start each time.
    scanned_ = buf_.size();
    return false;
  }
  auto end = lf;
  // Drops a single carriage return; the first test guards against a line feed at the very start of
  // the buffer.
  if (end != buf_.begin() && *(end - 1) == '\r') --end;
  line.assign(buf_.begin(), end);
  buf_.erase(buf_.begin(), lf + 1);
  scanned_ = 0;
  return true;
}

// A closed peer or an over-long line ends the connection both ways at once: the peer's sends fail rather than
// block on a socket nobody reads, and nothing waits in CLOSE-WAIT until the owner lets go of it.
LineSocket::Status LineSocket::Ended(Status s) {
  // The descriptor stays open until the destructor, so its number cannot be reused while this
  // object still holds it.
  shutdown(fd_, SHUT_RDWR);
  return s;
}

LineSocket::Status LineSocket::ReadLine(std::vector<uint8_t>& line, std::chrono::milliseconds wait, int wakeFd) {
  if (TakeLine(line)) return Status::Line;
  // TakeLine found no line feed, so the whole buffer is one unfinished line. Testing the size
  // earlier would refuse several short lines that arrived together.
  if (buf_.size() > maxLine_) return Ended(Status::TooLong);
  pollfd p[2] = {{fd_, POLLIN, 0}, {wakeFd, POLLIN, 0}};
  // A negative wakeFd leaves the second entry out. When only wakeFd is ready the result is
  // Timeout, and its data is left for the caller to read.
  const int rc = poll(p, wakeFd >= 0 ? 2 : 1, static_cast<int>(wait.count()));
  if (rc < 0) return errno == EINTR ? Status::Timeout : Ended(Status::Closed);
  if (rc == 0 || !(p[0].revents & (POLLIN | POLLHUP | POLLERR))) return Status::Timeout;
  uint8_t chunk[16384];
  const ssize_t n = recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
  if (n == 0) return Ended(Status::Closed);
  if (n < 0) return (errno == EAGAIN || errno == EINTR) ? Status::Timeout : Ended(Status::Closed);
  buf_.insert(buf_.end(), chunk, chunk + n);
  if (TakeLine(line)) return Status::Line;
  return buf_.size() > maxLine_ ? Ended(Status::TooLong) : Status::Timeout;
}

Error LineSocket::WriteAll(std::span<const uint8_t> data) {
  // One deadline for the whole of data, not for each send. On an error, part of the data may
  // already have gone out.
  const auto deadline = std::chrono::steady_clock::now() + kWriteWait;
  size_t done = 0;
  while (done < data.size()) {
    // Without MSG_NOSIGNAL, writing to a closed connection would raise SIGPIPE, which by default
    // ends the process.
    const ssize_t n = send(fd_, data.data() + done, data.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return Error(std::string("write: ") + std::strerror(errno));
    // A peer that reads nothing for seconds is dropped rather than waited on.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return Error("write: i/o timeout");
    pollfd p{fd_, POLLOUT, 0};
    poll(&p, 1, static_cast<int>(left.count()));
  }
  return {};
}

// Leaves the descriptor open; a ReadLine waiting in poll wakes up and, once the received data is
// used up, sees the end of the stream.
void LineSocket::Shutdown() { shutdown(fd_, SHUT_RDWR); }

std::string LineSocket::LocalAddress() const {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
  return AddressText(a);
}

std::string LineSocket::RemoteAddress() const {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  getpeername(fd_, reinterpret_cast<sockaddr*>(&a), &len);
  return AddressText(a);
}

}  // namespace kestrodyn::lwclient
