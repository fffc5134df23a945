// The token vector's store: growing at either end, views, and the changes that make a shared store the list's own.
#include "core/types/token_vector.h"

#include <cstdlib>

#include "base/panic.h"

namespace kestrodyn::types {

namespace {

// Keeps a list's tokens in one reference-counted block, a header followed by raw slots, where
// tokens are built with placement new and destroyed by hand. Reserve makes a block and brings the
// list into it; Release gives up a share and frees the block with the last one. Growing and
// inserting go through MakeOwn, then Reserve when the edge has no room, and then record the new
// edge in lo or hi. Release destroys exactly the slots from lo to hi, so a stale edge would leak a
// token or destroy one twice.
void Destroy(TokenPtr* from, TokenPtr* to) {
  for (; from != to; ++from) from->~TokenPtr();
}

}  // namespace

TokenVector::TokenVector(std::vector<TokenPtr>&& items) {
  if (items.empty()) return;
  Reserve(0, items.size());
  for (TokenPtr& t : items) new (end_++) TokenPtr(std::move(t));
  store_->hi.store(end_, std::memory_order_relaxed);
  items.clear();
}

// The fields are cleared before any token is destroyed, so the list already reads as empty while
// token destructors run. fetch_sub returns the count before it, so a 1 there means the other
// holders left in the meantime and this one must free the block.
void TokenVector::Release() {
  Store* s = store_;
  if (s == nullptr) return;
  store_ = nullptr;
  begin_ = end_ = nullptr;
  // The last holder: nobody else can take a share of the store any more.
  if (s->refs.load(std::memory_order_acquire) != 1 && s->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  Destroy(s->lo.load(std::memory_order_relaxed), s->hi.load(std::memory_order_relaxed));
  s->~Store();
  ::operator delete(s);
}

TokenVector TokenVector::View(size_t from, size_t to) const {
  if (from > to || to > size()) throw Panic("token vector view out of range");
  TokenVector v;
  // An empty view takes no share, which also keeps a null store_ from being dereferenced.
  if (from == to) return v;
  store_->refs.fetch_add(1, std::memory_order_relaxed);
  v.store_ = store_;
  v.begin_ = begin_ + from;
  v.end_ = begin_ + to;
  return v;
}

const TokenPtr& TokenVector::at(size_t i) const {
  if (i >= size()) throw Panic("token vector index out of range");
  return begin_[i];
}

// With 5 tokens, front 2 and back 5 the block has 12 slots and the first token goes to slot 2.
// Pointers into the list are stale afterwards.
void TokenVector::Reserve(size_t front, size_t back) {
  const size_t n = size();
  const size_t cap = front + n + back;
  void* raw = ::operator new(kHeader + cap * sizeof(TokenPtr));
  Store* s = new (raw) Store;
  s->capBegin = reinterpret_cast<TokenPtr*>(static_cast<char*>(raw) + kHeader);
  s->capEnd = s->capBegin + cap;
  TokenPtr* out = s->capBegin + front;
  TokenPtr* first = out;
  if (store_ != nullptr) {
    // A sole holder can move its tokens out, leaving empty pointers for Release to destroy; a
    // shared store must keep them for the other lists, so they are copied.
    const bool own = store_->refs.load(std::memory_order_acquire) == 1;
    for (TokenPtr* p = begin_; p != end_; ++p) new (out++) TokenPtr(own ? std::move(*p) : *p);
    Release();
  }
  s->lo.store(first, std::memory_order_relaxed);
  s->hi.store(out, std::memory_order_relaxed);
  store_ = s;
  begin_ = first;
  end_ = out;
}

void TokenVector::RoomFor(size_t n) {
  // After clear() a store left is this list's alone, and holds no token.
  if (store_ != nullptr && static_cast<size_t>(store_->capEnd - begin_) < n) {
    // Taking tokens from the front leaves begin_ inside the block. With 8 slots, begin_ at slot 6
    // and n = 5, only 2 slots lie behind, but the whole block is enough, so the empty list goes
    // back to its start.
    if (static_cast<size_t>(store_->capEnd - store_->capBegin) >= n) {
      begin_ = end_ = store_->capBegin;
      store_->lo.store(begin_, std::memory_order_relaxed);
      store_->hi.store(begin_, std::memory_order_relaxed);
    } else {
      Release();
    }
  }
  if (store_ == nullptr) Reserve(0, n);
}

void TokenVector::MakeOwn() {
  if (store_ == nullptr) return;
  if (store_->refs.load(std::memory_order_acquire) != 1) {
    // The copy has no spare slot at either end, so a push that follows reserves once more.
    Reserve(0, 0);
    return;
  }
  // Slots no list holds any more go.
  Destroy(store_->lo.load(std::memory_order_relaxed), begin_);
  Destroy(end_, store_->hi.load(std::memory_order_relaxed));
  store_->lo.store(begin_, std::memory_order_relaxed);
  store_->hi.store(end_, std::memory_order_relaxed);
}

// Runs when push_back finds no store, no room, or an edge it can't claim. The token comes by
// value, so pushing an element of this same list survives the move to a new block.
void TokenVector::GrowBack(TokenPtr t) {
  MakeOwn();
  if (store_ == nullptr || end_ == store_->capEnd) {
    // Doubles the room behind; keeps what room there is in front.
    const size_t front = store_ != nullptr ? static_cast<size_t>(begin_ - store_->capBegin) : 0;
    // A full list of 8 gets 8 more slots; an empty one starts with 4.
    Reserve(front, std::max<size_t>(size(), 4));
  }
  new (end_) TokenPtr(std::move(t));
  ++end_;
  store_->hi.store(end_, std::memory_order_relaxed);
}

void TokenVector::GrowFront(TokenPtr t) {
  MakeOwn();
  if (store_ == nullptr || begin_ == store_->capBegin) {
    const size_t back = store_ != nullptr ? static_cast<size_t>(store_->capEnd - end_) : 0;
    // The growth goes in front here: 2 tokens get 4 free slots before them, and the room behind is
    // kept.
    Reserve(std::max<size_t>(size(), 4), back);
  }
  new (begin_ - 1) TokenPtr(std::move(t));
  --begin_;
  store_->lo.store(begin_, std::memory_order_relaxed);
}

TokenPtr TokenVector::TakeBack() {
  if (empty()) throw Panic("token vector is empty");
  if (store_->refs.load(std::memory_order_acquire) != 1) {
    // Other lists may still hold this slot, so the token is copied and only this list's end moves;
    // hi stays.
    TokenPtr t = *--end_;
    if (begin_ == end_) Release();
    return t;
  }
  // Brings hi down to end_ first. Tokens left beyond end_ would drop out of lo..hi when hi is
  // stored below, and would never be destroyed.
  MakeOwn();
  TokenPtr t = std::move(end_[-1]);
  (--end_)->~TokenPtr();
  store_->hi.store(end_, std::memory_order_relaxed);
  return t;
}

TokenPtr TokenVector::take_front() {
  if (empty()) throw Panic("token vector is empty");
  if (store_->refs.load(std::memory_order_acquire) != 1) {
    // Another list holds the slot: this list only moves past it.
    TokenPtr t = *begin_++;
    if (begin_ == end_) Release();
    return t;
  }
  MakeOwn();
  TokenPtr t = std::move(*begin_);
  (begin_++)->~TokenPtr();
  store_->lo.store(begin_, std::memory_order_relaxed);
  return t;
}

void TokenVector::Clear() {
  if (store_ == nullptr) return;
  if (store_->refs.load(std::memory_order_acquire) != 1) {
    Release();
    return;
  }
  // The room stays for the next elements, as a std::vector's does.
  Destroy(store_->lo.load(std::memory_order_relaxed), store_->hi.load(std::memory_order_relaxed));
  // begin_ stays where it is, even in mid-block; RoomFor moves it back if the room behind proves
  // too short.
  end_ = begin_;
  store_->lo.store(begin_, std::memory_order_relaxed);
  store_->hi.store(begin_, std::memory_order_relaxed);
}

void TokenVector::reserve(size_t n) {
  const size_t have = size();
  if (n <= have) return;
  MakeOwn();
  if (store_ != nullptr && static_cast<size_t>(store_->capEnd - begin_) >= n) return;
  const size_t front = store_ != nullptr ? static_cast<size_t>(begin_ - store_->capBegin) : 0;
  // Room is counted from begin_, as in capacity(): 3 tokens and n = 10 ask for 7 more slots
  // behind.
  Reserve(front, n - have);
}

void TokenVector::resize(size_t n) {
  const size_t have = size();
  if (n == have) return;
  if (n < have) {
    erase(begin_ + n, end_);
    return;
  }
  // As n is above the size, reserve has been through MakeOwn, so the slots from end_ on are raw
  // and null tokens can be built there.
  reserve(n);
  while (end_ != begin_ + n) new (end_++) TokenPtr();
  store_->hi.store(end_, std::memory_order_relaxed);
}

void TokenVector::assign(size_t n, const TokenPtr& t) {
  clear();
  if (n == 0) return;
  RoomFor(n);
  for (size_t i = 0; i < n; i++) new (end_++) TokenPtr(t);
  store_->hi.store(end_, std::memory_order_relaxed);
}

const TokenPtr* TokenVector::insert(const TokenPtr* pos, TokenPtr t) {
  // Kept as an index because pos goes stale if the insertion changes the store.
  const size_t at = static_cast<size_t>(pos - begin_);
  if (at == 0) {
    push_front(std::move(t));
  } else if (at == size()) {
    push_back(std::move(t));
  } else {
    std::vector<TokenPtr> one;
    one.push_back(std::move(t));
    InsertMoved(at, one);
  }
  return begin_ + at;
}

void TokenVector::InsertMoved(size_t at, std::vector<TokenPtr>& items) {
  if (at > size()) throw Panic("token vector insert out of range");
  if (items.empty()) return;
  MakeOwn();
  const size_t n = size();
  const size_t k = items.size();
  if (store_ == nullptr || static_cast<size_t>(store_->capEnd - end_) < k) {
    const size_t front = store_ != nullptr ? static_cast<size_t>(begin_ - store_->capBegin) : 0;
    Reserve(front, std::max(k, n));
  }
  // Moves the tail k slots on, then puts the items in the gap.
  TokenPtr* base = begin_;
  // Goes from the last token down so that none is overwritten before it moves. Slots from end_ on
  // are raw and need construction, while those below hold live pointers and are assigned. With 5
  // tokens, at = 4 and k = 3, token 4 is built in slot 7; the items are then assigned to slot 4
  // and built in 5 and 6.
  for (size_t i = n; i > at; i--) {
    TokenPtr* from = base + i - 1;
    TokenPtr* to = from + k;
    if (to >= end_)
      new (to) TokenPtr(std::move(*from));
    else
      *to = std::move(*from);
  }
  for (size_t j = 0; j < k; j++) {
    TokenPtr* to = base + at + j;
    if (to >= end_)
      new (to) TokenPtr(std::move(items[j]));
    else
      *to = std::move(items[j]);
  }
  end_ += k;
  store_->hi.store(end_, std::memory_order_relaxed);
}

const TokenPtr* TokenVector::erase(const TokenPtr* first, const TokenPtr* last) {
  const size_t from = static_cast<size_t>(first - begin_);
  const size_t to = static_cast<size_t>(last - begin_);
  if (from > to || to > size()) throw Panic("token vector erase out of range");
  // An empty range returns before MakeOwn, so a shared store isn't copied for nothing.
  if (from == to) return begin_ + from;
  if (from == 0 && store_->refs.load(std::memory_order_acquire) != 1) {
    // A shared store: the list only moves past the slots.
    begin_ += to;
    if (begin_ == end_) Release();
    return begin_;
  }
  MakeOwn();
  if (from == 0) {
    Destroy(begin_, begin_ + to);
    begin_ += to;
    store_->lo.store(begin_, std::memory_order_relaxed);
    return begin_;
  }
  const size_t n = size();
  const size_t k = to - from;
  // Erasing 1..2 of 6 tokens moves 3, 4 and 5 to slots 1, 2 and 3; the last two slots are then
  // destroyed.
  std::move(begin_ + to, end_, begin_ + from);
  Destroy(begin_ + (n - k), end_);
  end_ -= k;
  store_->hi.store(end_, std::memory_order_relaxed);
  return begin_ + from;
}

void TokenVector::set(size_t i, TokenPtr t) {
  if (i >= size()) throw Panic("token vector index out of range");
  // May move the list to a new block, so iterators taken earlier can't be used after it.
  MakeOwn();
  begin_[i] = std::move(t);
}

}  // namespace kestrodyn::types
