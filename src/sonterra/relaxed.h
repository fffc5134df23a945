// Settings that control tasks write and the audio thread reads, one whole value at a time.
#pragma once

#include <atomic>
#include <memory>

namespace kestrodyn::sonterra {

// A value shared between a control task and the audio thread: each access is
// one relaxed atomic load or store, which costs a plain move on x86-64.
template <class T>
class Relaxed {
 public:
  Relaxed(T v = T{}) : v_(v) {}  // NOLINT: implicit by design
  Relaxed(const Relaxed&) = delete;
  Relaxed& operator=(const Relaxed&) = delete;
  operator T() const { return v_.load(std::memory_order_relaxed); }  // NOLINT
  Relaxed& operator=(T v) {
    v_.store(v, std::memory_order_relaxed);
    return *this;
  }
  T Get() const { return v_.load(std::memory_order_relaxed); }

 private:
  std::atomic<T> v_;
};

// A whole object that any task may post and the audio thread adopts at its
// next sample: the poster never touches an object once the audio thread owns
// it, and an object posted twice before adoption frees the first.
template <class T>
class Handoff {
 public:
  Handoff() = default;
  Handoff(const Handoff&) = delete;
  Handoff& operator=(const Handoff&) = delete;
  ~Handoff() { delete pending_.load(std::memory_order_acquire); }

  void Post(std::unique_ptr<T> v) { delete pending_.exchange(v.release(), std::memory_order_acq_rel); }
  // Audio side: replaces current with the posted object, if any.
  bool Adopt(std::unique_ptr<T>& current) {
    if (pending_.load(std::memory_order_relaxed) == nullptr) return false;
    T* p = pending_.exchange(nullptr, std::memory_order_acq_rel);
    if (p == nullptr) return false;
    current.reset(p);
    return true;
  }

 private:
  std::atomic<T*> pending_{nullptr};
};

}  // namespace kestrodyn::sonterra
