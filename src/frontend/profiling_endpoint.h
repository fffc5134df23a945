// The profiling endpoint of the -pprof option: a small HTTP server on the loopback address only, whose one
// page shows the process's threads, memory and processor time.
//
//   auto ep = ProfilingEndpoint::Start(kProfilingPort);   // error when the port is taken: only it ends
//   ... ep->Port() ...;   ep.reset();                        // stops and joins its task
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "base/error.h"

namespace kestrodyn::frontend {

class ProfilingEndpoint {
 public:
  // Port 0 takes any free port.
  static Result<std::unique_ptr<ProfilingEndpoint>> Start(int port);
  ~ProfilingEndpoint();
  ProfilingEndpoint(const ProfilingEndpoint&) = delete;
  ProfilingEndpoint& operator=(const ProfilingEndpoint&) = delete;

  int Port() const { return port_; }
  // The address the socket is bound to, as the system reports it.
  std::string Address() const;
  // The page's text.
  static std::string Page();

 private:
  explicit ProfilingEndpoint(int fd, int port);
  void Serve(std::stop_token stop);
  void Answer(int client);

  int fd_;
  int port_;
  std::jthread task_;
};

}  // namespace kestrodyn::frontend
