// TokenVector: the tokens of a token list, in a store with room at both ends that views of part of it share.
//
//   TokenVector v;
//   v.push_back(t);                  // amortised constant time at either end
//   v.push_front(t);
//   TokenVector tail = v.View(1, v.size());   // shares v's slots: no token is copied
//   tail.push_front(u);              // a shared store is never written: tail moves to a store of its own
//
// Elements are read through it, never written in place: any change first makes the store the list's own (copying
// the slots when another list shares them). A copy shares the store as a view does, so copying a list copies no
// token; either list changed later leaves the other as it was. A shared store is never written, so lists that
// share it may be read by several tasks at once; and no token put on a list can hold the list's own store (a list
// holding a view of itself would keep the store alive for ever).
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "core/types/token.h"

namespace kestrodyn::types {

class TokenVector {
 public:
  using value_type = TokenPtr;
  using size_type = size_t;
  using difference_type = std::ptrdiff_t;
  using const_reference = const TokenPtr&;
  using reference = const TokenPtr&;
  using const_iterator = const TokenPtr*;
  using iterator = const TokenPtr*;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;

  TokenVector() = default;
  TokenVector(std::initializer_list<TokenPtr> items) { assign(items.begin(), items.end()); }
  explicit TokenVector(const std::vector<TokenPtr>& items) { assign(items.begin(), items.end()); }
  explicit TokenVector(std::vector<TokenPtr>&& items);
  template <class It>
  TokenVector(It first, It last) {
    assign(first, last);
  }
  // A copy shares the store: a change to either list later leaves the other as it was.
  TokenVector(const TokenVector& o) { Share(o); }
  TokenVector(TokenVector&& o) noexcept
      : store_(std::exchange(o.store_, nullptr)), begin_(std::exchange(o.begin_, nullptr)),
        end_(std::exchange(o.end_, nullptr)) {}
  // A short list given to one that owns a store with room for it is copied in, as into a std::vector, so a list
  // used as a stack and filled again and again keeps its one store; any other shares the store.
  TokenVector& operator=(const TokenVector& o) {
    if (this == &o || store_ == o.store_) {
      begin_ = o.begin_;
      end_ = o.end_;
      return *this;
    }
    if (o.size() <= kCopiedIn && store_ != nullptr && static_cast<size_t>(store_->capEnd - store_->capBegin) >= o.size() &&
        store_->refs.load(std::memory_order_acquire) == 1) {
      assign(o.begin(), o.end());
      return *this;
    }
    TokenVector keep(std::move(*this));
    Share(o);
    return *this;
  }
  TokenVector& operator=(TokenVector&& o) noexcept {
    if (this != &o) {
      Release();
      store_ = std::exchange(o.store_, nullptr);
      begin_ = std::exchange(o.begin_, nullptr);
      end_ = std::exchange(o.end_, nullptr);
    }
    return *this;
  }
  TokenVector& operator=(const std::vector<TokenPtr>& items) {
    assign(items.begin(), items.end());
    return *this;
  }
  TokenVector& operator=(std::initializer_list<TokenPtr> items) {
    assign(items.begin(), items.end());
    return *this;
  }
  TokenVector& operator=(std::vector<TokenPtr>&& items) { return *this = TokenVector(std::move(items)); }
  ~TokenVector() { Release(); }

  // A list of the elements from..to-1 over the same slots; 0 <= from <= to <= size().
  TokenVector View(size_t from, size_t to) const;

  size_t size() const { return static_cast<size_t>(end_ - begin_); }
  bool empty() const { return begin_ == end_; }
  const TokenPtr& operator[](size_t i) const { return begin_[i]; }
  const TokenPtr& at(size_t i) const;
  const TokenPtr& front() const { return *begin_; }
  const TokenPtr& back() const { return end_[-1]; }
  const TokenPtr* begin() const { return begin_; }
  const TokenPtr* end() const { return end_; }
  const TokenPtr* cbegin() const { return begin_; }
  const TokenPtr* cend() const { return end_; }
  const_reverse_iterator rbegin() const { return const_reverse_iterator(end_); }
  const_reverse_iterator rend() const { return const_reverse_iterator(begin_); }
  const TokenPtr* data() const { return begin_; }
  // Room for n elements in all without a move of the store.
  size_t capacity() const { return store_ != nullptr ? static_cast<size_t>(store_->capEnd - begin_) : 0; }

  void push_back(TokenPtr t) {
    if (store_ != nullptr && end_ != store_->capEnd && Claim(store_->hi, end_, end_ + 1)) [[likely]] {
      new (end_) TokenPtr(std::move(t));
      ++end_;
      return;
    }
    GrowBack(std::move(t));
  }
  template <class... A>
  const TokenPtr& emplace_back(A&&... a) {
    push_back(TokenPtr(std::forward<A>(a)...));
    return back();
  }
  void push_front(TokenPtr t) {
    if (store_ != nullptr && begin_ != store_->capBegin && Claim(store_->lo, begin_, begin_ - 1)) [[likely]] {
      new (begin_ - 1) TokenPtr(std::move(t));
      --begin_;
      return;
    }
    GrowFront(std::move(t));
  }
  // The last or first element, taken out; the list must not be empty.
  TokenPtr take_back() {
    // A list used as a stack: the store is its own and its last slot the store's last.
    if (store_ != nullptr && end_ != begin_ && store_->refs.load(std::memory_order_acquire) == 1 &&
        store_->hi.load(std::memory_order_relaxed) == end_) [[likely]] {
      TokenPtr t = std::move(end_[-1]);
      (--end_)->~TokenPtr();
      store_->hi.store(end_, std::memory_order_relaxed);
      return t;
    }
    return TakeBack();
  }
  TokenPtr take_front();
  void pop_back() { (void)take_back(); }
  void pop_front() { (void)take_front(); }

  void clear() {
    // A list used as a stack, emptied for its next use: the store is its own and holds its tokens alone.
    if (store_ != nullptr && store_->refs.load(std::memory_order_acquire) == 1 &&
        store_->lo.load(std::memory_order_relaxed) == begin_ && store_->hi.load(std::memory_order_relaxed) == end_)
        [[likely]] {
      for (TokenPtr* p = begin_; p != end_; ++p) p->~TokenPtr();
      end_ = begin_;
      store_->hi.store(begin_, std::memory_order_relaxed);
      return;
    }
    Clear();
  }
  void reserve(size_t n);
  void resize(size_t n);
  template <class It>
  void assign(It first, It last) {
    clear();
    const size_t n = static_cast<size_t>(std::distance(first, last));
    if (n == 0) return;
    RoomFor(n);
    for (; first != last; ++first) new (end_++) TokenPtr(*first);
    store_->hi.store(end_, std::memory_order_relaxed);
  }
  void assign(size_t n, const TokenPtr& t);

  // Before pos (an iterator of this list): the element or elements; the iterator to the first inserted.
  const TokenPtr* insert(const TokenPtr* pos, TokenPtr t);
  template <class It>
  const TokenPtr* insert(const TokenPtr* pos, It first, It last) {
    const size_t at = static_cast<size_t>(pos - begin_);
    std::vector<TokenPtr> items(first, last);
    InsertMoved(at, items);
    return begin_ + at;
  }
  const TokenPtr* insert(const TokenPtr* pos, std::initializer_list<TokenPtr> items) {
    return insert(pos, items.begin(), items.end());
  }
  // Removes the elements; the iterator to the element after them.
  const TokenPtr* erase(const TokenPtr* pos) { return erase(pos, pos + 1); }
  const TokenPtr* erase(const TokenPtr* first, const TokenPtr* last);
  // Replaces the element at i.
  void set(size_t i, TokenPtr t);
  // The elements to change in place: the store is made the list's own first.
  TokenPtr* mutable_data() {
    MakeOwn();
    return begin_;
  }

  std::vector<TokenPtr> ToVector() const { return std::vector<TokenPtr>(begin_, end_); }
  friend bool operator==(const TokenVector& a, const TokenVector& b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }

 private:
  // The slots [lo, hi) hold tokens; [capBegin, capEnd) is allocated. Lists that share the store hold parts of
  // [lo, hi); a list grows in place only into a store that is its alone.
  struct Store {
    std::atomic<int> refs{1};
    std::atomic<TokenPtr*> lo{nullptr};
    std::atomic<TokenPtr*> hi{nullptr};
    TokenPtr* capBegin = nullptr;
    TokenPtr* capEnd = nullptr;
  };
  static constexpr size_t kCopiedIn = 16;
  static constexpr size_t kHeader = (sizeof(Store) + alignof(TokenPtr) - 1) / alignof(TokenPtr) * alignof(TokenPtr);

  // Moves the free end from at to to, when at is the end and the store is the list's alone.
  bool Claim(std::atomic<TokenPtr*>& edge, TokenPtr* at, TokenPtr* to) {
    if (store_->refs.load(std::memory_order_acquire) != 1 || edge.load(std::memory_order_relaxed) != at) return false;
    edge.store(to, std::memory_order_relaxed);
    return true;
  }
  void Release();
  void Share(const TokenVector& o) {
    if (o.store_ == nullptr) return;
    o.store_->refs.fetch_add(1, std::memory_order_relaxed);
    store_ = o.store_;
    begin_ = o.begin_;
    end_ = o.end_;
  }
  // A store of its own for the list, with room for front more elements before them and back more after.
  void Reserve(size_t front, size_t back);
  // An empty list: room for n elements from begin_ on, in the store it owns when that has room.
  void RoomFor(size_t n);
  [[gnu::noinline]] void GrowBack(TokenPtr t);
  [[gnu::noinline]] void GrowFront(TokenPtr t);
  [[gnu::noinline]] TokenPtr TakeBack();
  [[gnu::noinline]] void Clear();
  // The store holds this list's elements alone, and no other list shares it.
  void MakeOwn();
  void InsertMoved(size_t at, std::vector<TokenPtr>& items);

  Store* store_ = nullptr;
  TokenPtr* begin_ = nullptr;
  TokenPtr* end_ = nullptr;
};

}  // namespace kestrodyn::types
