// A user's outbox, with an eventfd that is readable while it holds messages.
#include "fastserv/outbox.h"

#include <sys/eventfd.h>
#include <unistd.h>

namespace kestrodyn::fastserv {

// Queues one user's messages under a mutex and keeps an eventfd in step with it: the push that
// ends emptiness writes it, and the pop or clear that empties the queue reads it back. Without an
// eventfd, wakeFd_ is -1 and the queue still works, only without wake-ups.
Outbox::Outbox() { wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); }

Outbox::~Outbox() {
  if (wakeFd_ >= 0) close(wakeFd_);
}

bool Outbox::TryPush(Message m, size_t count, size_t bytes) {
  if (!m) return false;
  std::lock_guard lock(mu_);
  if (q_.size() >= count || bytes_ >= bytes) return false;
  bytes_ += m->size();
  q_.push_back(std::move(m));
  if (q_.size() == 1 && wakeFd_ >= 0) {
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(wakeFd_, &one, sizeof one);
  }
  return true;
}

Outbox::Message Outbox::TryPop() {
  std::lock_guard lock(mu_);
  if (q_.empty()) return nullptr;
  Message m = std::move(q_.front());
  q_.pop_front();
  bytes_ -= m->size();
  if (q_.empty() && wakeFd_ >= 0) {
    uint64_t v;
    [[maybe_unused]] ssize_t n = read(wakeFd_, &v, sizeof v);
  }
  return m;
}

size_t Outbox::Size() const {
  std::lock_guard lock(mu_);
  return q_.size();
}

size_t Outbox::Bytes() const {
  std::lock_guard lock(mu_);
  return bytes_;
}

void Outbox::Clear() {
  // Declared before the lock, so it is destroyed after the unlock and buffers this outbox held
  // last are freed outside the mutex.
  std::deque<Message> gone;
  std::lock_guard lock(mu_);
  gone.swap(q_);
  bytes_ = 0;
  if (wakeFd_ >= 0) {
    uint64_t v;
    [[maybe_unused]] ssize_t n = read(wakeFd_, &v, sizeof v);
  }
}

}  // namespace kestrodyn::fastserv
