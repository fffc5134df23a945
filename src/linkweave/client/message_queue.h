// A bounded queue of messages shared between tasks. A full queue refuses (callers choose to drop or to wait a
// bounded time); a poller can wait on WakeFd, which is readable while the queue holds messages.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace kestrodyn::lwclient {

class MessageQueue {
 public:
  using Message = std::vector<uint8_t>;

  explicit MessageQueue(size_t capacity);
  ~MessageQueue();
  MessageQueue(const MessageQueue&) = delete;
  MessageQueue& operator=(const MessageQueue&) = delete;

  // False when the queue already holds `limit` messages (the capacity when 0).
  bool TryPush(Message m, size_t limit = 0);
  // Pushes, dropping the oldest message when full; returns whether one was dropped.
  bool PushDropOldest(Message m);
  // Waits at most `wait` for room.
  bool PushWait(Message m, std::chrono::milliseconds wait);
  std::optional<Message> TryPop();
  std::optional<Message> PopWait(std::chrono::milliseconds wait);
  size_t Size() const;
  size_t Capacity() const { return capacity_; }
  void Clear();
  int WakeFd() const { return wakeFd_; }

 private:
  void SignalLocked();
  void DrainLocked();

  const size_t capacity_;
  mutable std::mutex mu_;
  std::condition_variable notEmpty_, notFull_;
  std::deque<Message> q_;
  int wakeFd_ = -1;
};

}  // namespace kestrodyn::lwclient
