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
    if (std::atomic<uint32_t>* word = raise_) word->store(1, std::memory_order_release);
    return *this;
  }
  operator T() const { return v_.load(std::memory_order_relaxed); }
  // The attention word its stores raise; none by default.
  void RaiseOn(std::atomic<uint32_t>* word) { raise_ = word; }

 private:
  std::atomic<T> v_{};
  std::atomic<uint32_t>* raise_ = nullptr;
};

}  // namespace kestrodyn::mos6502
