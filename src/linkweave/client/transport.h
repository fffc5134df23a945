// The connection to the network service: LinkWeave frames over TCP. A receiving task hands frames whose code
// has a handler (pushed frames) to it and keeps the others as replies for the one request in flight.
//
//   auto t = Transport::Dial("service.example", 6581);
//   (*t)->Handle("STI", handler);
//   (*t)->Send(bundle);
//   auto reply = (*t)->NextReply(5ms);
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "base/error.h"
#include "linkweave/client/line_socket.h"
#include "linkweave/link_weave_bundle.h"

namespace kestrodyn::lwclient {

class Transport {
 public:
  static constexpr size_t kMaxFrame = 32 * 1024 * 1024;
  static constexpr size_t kReplyRoom = 64;
  using Handler = std::function<void(const linkweave::LinkWeaveBundle&)>;

  explicit Transport(std::unique_ptr<LineSocket> conn);
  ~Transport();
  Transport(const Transport&) = delete;
  Transport& operator=(const Transport&) = delete;

  static Result<std::unique_ptr<Transport>> Dial(const std::string& host, int port);

  Error Send(const linkweave::LinkWeaveBundle& b);
  // The next frame no handler took; waits at most `wait`.
  std::optional<linkweave::LinkWeaveBundle> NextReply(std::chrono::milliseconds wait);
  void DropReplies();
  void Handle(const std::string& code, Handler h);
  void Subscribe(const std::string& channel);
  void Unsubscribe(const std::string& channel);
  bool Subscribed(const std::string& channel) const;
  bool IsConnected() const { return connected_.load(); }
  void Close();

 private:
  void Receive();

  std::unique_ptr<LineSocket> conn_;
  std::atomic<bool> connected_{true};
  std::mutex writeMu_;
  mutable std::mutex mu_;  // guards the fields below
  std::condition_variable replyReady_;
  std::deque<linkweave::LinkWeaveBundle> replies_;
  std::map<std::string, Handler> handlers_;
  std::set<std::string> subscriptions_;
  std::jthread receiver_;
};

}  // namespace kestrodyn::lwclient
