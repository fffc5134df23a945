// Storage whose fresh elements are zero without a write: a large block is anonymous pages of its own, first
// touched when written and given back when let go, so a store nobody uses, or one made anew to clear it, costs
// no page.
//
//   std::vector<int, ZeroPagesAllocator<int>> v(n);   // n zeros, no page touched yet
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

namespace kestrodyn {

// Anonymous private pages, zero until written; null when the system refuses.
void* MapZeroPages(size_t bytes);
void UnmapZeroPages(void* p, size_t bytes) noexcept;

template <class T>
struct ZeroPagesAllocator {
  using value_type = T;
  static constexpr size_t kMappedBytes = 64 * 1024;
  ZeroPagesAllocator() = default;
  template <class U>
  ZeroPagesAllocator(const ZeroPagesAllocator<U>&) noexcept {}
  T* allocate(size_t n) {
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    void* p = n * sizeof(T) >= kMappedBytes ? MapZeroPages(n * sizeof(T)) : std::calloc(n, sizeof(T));
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t n) noexcept {
    if (n * sizeof(T) >= kMappedBytes)
      UnmapZeroPages(p, n * sizeof(T));
    else
      std::free(p);
  }
  // Value-initialised elements are the zeros already there.
  template <class U>
  void construct(U*) noexcept {}
  template <class U, class... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }
  friend bool operator==(const ZeroPagesAllocator&, const ZeroPagesAllocator&) { return true; }
};

}  // namespace kestrodyn
