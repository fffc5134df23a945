// AtomicCallback: a handler one task sets or clears while others call it, tested by one relaxed load on hot paths.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

namespace kestrodyn {

template <class Signature>
class AtomicCallback;

// A handler that one task may set or clear while others call it. `IsSet` is a
// single relaxed load, cheap enough for paths that run on every memory write;
// `Get` hands out the handler so that a concurrent `Set` cannot free it while
// it runs.
template <class R, class... Args>
class AtomicCallback<R(Args...)> {
 public:
  using Function = std::function<R(Args...)>;

  void Set(Function f) {
    if (!f) {
      Clear();
      return;
    }
    fn_.store(std::make_shared<const Function>(std::move(f)));
    set_.store(true, std::memory_order_relaxed);
  }
  void Clear() {
    set_.store(false, std::memory_order_relaxed);
    fn_.store(nullptr);
  }
  bool IsSet() const { return set_.load(std::memory_order_relaxed); }
  std::shared_ptr<const Function> Get() const { return fn_.load(); }

 private:
  std::atomic<std::shared_ptr<const Function>> fn_;
  std::atomic<bool> set_{false};
};

}  // namespace kestrodyn
