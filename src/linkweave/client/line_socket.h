// A TCP connection that carries CR LF terminated lines, with a cap on the length of a line a peer may send.
// Every wait on it is bounded: reads take a wait, writes and dials give up after a few seconds.
//
//   auto conn = LineSocket::Dial("127.0.0.1", 8581, 64 * 1024);
//   (*conn)->WriteAll(bytes);
//   std::vector<uint8_t> line;
//   if ((*conn)->ReadLine(line, 50ms) == LineSocket::Status::Line) ...
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/error.h"

namespace kestrodyn::lwclient {

class LineSocket {
 public:
  enum class Status { Line, Timeout, Closed, TooLong };

  LineSocket(int fd, size_t maxLine);
  ~LineSocket();
  LineSocket(const LineSocket&) = delete;
  LineSocket& operator=(const LineSocket&) = delete;

  // Connects to host (a name or an IPv4 address) and port; waits at most `wait`.
  static Result<std::unique_ptr<LineSocket>> Dial(const std::string& host, int port, size_t maxLine,
                                                  std::chrono::milliseconds wait = std::chrono::seconds(5));

  // The next line without its line end (CR LF, or a bare LF). Waits at most `wait` for data; also waits
  // on `wakeFd` when it is not -1 and returns Timeout when it becomes readable. Closed and TooLong have shut
  // the connection down.
  Status ReadLine(std::vector<uint8_t>& line, std::chrono::milliseconds wait, int wakeFd = -1);
  // Whether a whole line is already buffered.
  bool HasLine() const;
  Error WriteAll(std::span<const uint8_t> data);
  // Ends the connection both ways; a blocked reader on another task returns Closed.
  void Shutdown();
  int Fd() const { return fd_; }
  std::string LocalAddress() const;
  std::string RemoteAddress() const;

 private:
  bool TakeLine(std::vector<uint8_t>& line);
  Status Ended(Status s);

  int fd_;
  size_t maxLine_;
  std::vector<uint8_t> buf_;
  size_t scanned_ = 0;  // bytes of buf_ known to hold no LF
};

// "host:port" or ":port" split; the host is empty for ":port". -1 as port when it is missing or bad.
void SplitService(const std::string& service, std::string& host, int& port);

}  // namespace kestrodyn::lwclient
