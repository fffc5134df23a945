// A bounded message queue with an eventfd that signals "not empty" to poll().
#include "linkweave/client/message_queue.h"

#include <sys/eventfd.h>
#include <unistd.h>

namespace kestrodyn::lwclient {

// If eventfd fails, wakeFd_ is negative; the code tests for that before using the descriptor, so
// pushes and pops still work through the condition variables.
MessageQueue::MessageQueue(size_t capacity) : capacity_(capacity) {
  wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

MessageQueue::~MessageQueue() {
  if (wakeFd_ >= 0) close(wakeFd_);
}

// Runs under mu_ after the push. The eventfd is written only when the queue now holds exactly one
// message; later pushes need no system call, as the descriptor stays readable until DrainLocked
// reads it.
void MessageQueue::SignalLocked() {
  if (q_.size() == 1 && wakeFd_ >= 0) {
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(wakeFd_, &one, sizeof one);
  }
  notEmpty_.notify_one();
}

// Runs under mu_ after the removal. One read resets the eventfd's counter to 0 however often it
// was written, so it must wait until the queue is empty, or a poller would miss the messages left.
void MessageQueue::DrainLocked() {
  if (q_.empty() && wakeFd_ >= 0) {
    uint64_t v;
    // Clear on an already empty queue reads a counter of 0; without EFD_NONBLOCK that would block
    // with mu_ held.
    [[maybe_unused]] ssize_t n = read(wakeFd_, &v, sizeof v);
  }
  notFull_.notify_one();
}

bool MessageQueue::TryPush(Message m, size_t limit) {
  std::lock_guard lock(mu_);
  // With a capacity of 8, a limit of 4 refuses the fifth message and a limit of 20 the ninth.
  if (q_.size() >= (limit ? std::min(limit, capacity_) : capacity_)) return false;
  q_.push_back(std::move(m));
  SignalLocked();
  return true;
}

bool MessageQueue::PushDropOldest(Message m) {
  std::lock_guard lock(mu_);
  bool dropped = false;
  if (q_.size() >= capacity_) {
    q_.pop_front();
    dropped = true;
  }
  q_.push_back(std::move(m));
  if (q_.size() == 1 || dropped) SignalLocked();
  return dropped;
}

bool MessageQueue::PushWait(Message m, std::chrono::milliseconds wait) {
  std::unique_lock lock(mu_);
  if (!notFull_.wait_for(lock, wait, [&] { return q_.size() < capacity_; })) return false;
  q_.push_back(std::move(m));
  SignalLocked();
  return true;
}

std::optional<MessageQueue::Message> MessageQueue::TryPop() {
  std::lock_guard lock(mu_);
  if (q_.empty()) return std::nullopt;
  Message m = std::move(q_.front());
  q_.pop_front();
  DrainLocked();
  return m;
}

std::optional<MessageQueue::Message> MessageQueue::PopWait(std::chrono::milliseconds wait) {
  std::unique_lock lock(mu_);
  if (!notEmpty_.wait_for(lock, wait, [&] { return !q_.empty(); })) return std::nullopt;
  Message m = std::move(q_.front());
  q_.pop_front();
  DrainLocked();
  return m;
}

size_t MessageQueue::Size() const {
  std::lock_guard lock(mu_);
  return q_.size();
}

void MessageQueue::Clear() {
  std::lock_guard lock(mu_);
  q_.clear();
  DrainLocked();
}

}  // namespace kestrodyn::lwclient
