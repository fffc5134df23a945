// A vector whose first N elements live inside it: an evaluation's operands and operators, which seldom number
// more than a few, cost no heap allocation.
#pragma once

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

namespace kestrodyn::dialect {

template <class T, size_t N>
class SmallVector {
 public:
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T& operator[](size_t i) { return spilled_ ? heap_[i] : inline_[i]; }
  const T& operator[](size_t i) const { return spilled_ ? heap_[i] : inline_[i]; }
  T& back() { return (*this)[size_ - 1]; }
  T* data() { return spilled_ ? heap_.data() : inline_.data(); }
  const T* data() const { return spilled_ ? heap_.data() : inline_.data(); }

  void push_back(T v) {
    if (!spilled_ && size_ == N) {
      heap_.reserve(2 * N);
      for (T& e : inline_) heap_.push_back(std::move(e));
      spilled_ = true;
    }
    if (spilled_) {
      heap_.push_back(std::move(v));
    } else {
      inline_[size_] = std::move(v);
    }
    ++size_;
  }
  // Before position i, moving the later elements up one place; 0 <= i <= size.
  void insert(size_t i, T v) {
    push_back(std::move(v));
    for (size_t k = size_ - 1; k > i; --k) std::swap((*this)[k], (*this)[k - 1]);
  }
  void clear() {
    heap_.clear();
    size_ = 0;
    spilled_ = false;
  }
  // Moves the later elements down one place.
  void erase(size_t i) {
    for (size_t k = i + 1; k < size_; ++k) (*this)[k - 1] = std::move((*this)[k]);
    --size_;
    if (spilled_) heap_.pop_back();
  }

 private:
  std::array<T, N> inline_{};
  std::vector<T> heap_;
  size_t size_ = 0;
  bool spilled_ = false;
};

}  // namespace kestrodyn::dialect
