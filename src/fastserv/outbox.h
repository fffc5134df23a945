// The messages waiting to be written to one user. A message for every user is one buffer that each user's outbox
// shares, so a user that reads nothing holds no copy of its own; an outbox is bounded in messages and in bytes,
// and a poller can wait on WakeFd, which is readable while messages wait.
//
//   Outbox out;
//   if (!out.TryPush(message, kLimit, kBytes)) ...   // full: the caller drops the message or the user
//   while (auto m = out.TryPop()) write(*m);
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace kestrodyn::fastserv {

class Outbox {
 public:
  using Message = std::shared_ptr<const std::vector<uint8_t>>;

  Outbox();
  ~Outbox();
  Outbox(const Outbox&) = delete;
  Outbox& operator=(const Outbox&) = delete;

  // False when `count` messages, or `bytes` bytes or more, already wait: one message always fits an outbox
  // under its byte bound, so it holds at most that bound plus one message.
  bool TryPush(Message m, size_t count, size_t bytes);
  Message TryPop();
  size_t Size() const;
  size_t Bytes() const;
  void Clear();
  int WakeFd() const { return wakeFd_; }

 private:
  mutable std::mutex mu_;
  std::deque<Message> q_;
  size_t bytes_ = 0;
  int wakeFd_ = -1;
};

}  // namespace kestrodyn::fastserv
