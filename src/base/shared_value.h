// SharedValue: a text, list or buffer any task reads or replaces whole under a lock, where no atomic word serves.
#pragma once

#include <mutex>
#include <utility>

namespace kestrodyn {

// A value that any task may read or replace whole; the last write wins. For
// texts, lists and buffers, which cannot be one indivisible machine word.
template <class T>
class SharedValue {
 public:
  SharedValue() = default;
  explicit SharedValue(T value) : value_(std::move(value)) {}
  SharedValue(const SharedValue&) = delete;
  SharedValue& operator=(const SharedValue&) = delete;

  T Get() const {
    std::lock_guard lock(mutex_);
    return value_;
  }
  void Set(T value) {
    std::lock_guard lock(mutex_);
    value_ = std::move(value);
  }

 private:
  mutable std::mutex mutex_;
  T value_{};
};

}  // namespace kestrodyn
