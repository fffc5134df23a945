// SharedField: a processor field other tasks set while it runs, its store raising the slot's attention word.
#pragma once

#include <atomic>
#include <cstdint>

namespace kestrodyn::mos6502 {

// A field of the processor that other tasks set while it runs: one relaxed
// atomic, and a store raises the slot's attention word, so a run loop that
// skips its per-instruction checks while the word is down still sees it.
template <class T>
class SharedField {
 public:
  SharedField() = default;
  explicit SharedField(T v) : v_(v) {}
  SharedField(const SharedField&) = delete;
  SharedField& operator=(const SharedField& other) { return *this = static_cast<T>(other); }
  SharedField& operator=(T v) {
    v_.store(v, std::memory_order_relaxed);
    if (std::atomic<uint32_t>* word = raise_) {
      word->store(1);
      deadline_->store(INT64_MIN);
    }
    return *this;
  }
  operator T() const { return v_.load(std::memory_order_relaxed); }
  // The attention word its stores raise, and the deadline they move to the lowest count; none by default.
  void RaiseOn(std::atomic<uint32_t>* word, std::atomic<int64_t>* deadline) {
    raise_ = word;
    deadline_ = deadline;
  }

 private:
  std::atomic<T> v_{};
  std::atomic<uint32_t>* raise_ = nullptr;
  std::atomic<int64_t>* deadline_ = nullptr;
};

}  // namespace kestrodyn::mos6502
