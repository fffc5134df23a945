// The ring of a shared slot's captured changes: lock-free writers, a sender that empties it.
#include "core/memory/change_ring.h"

#include <algorithm>

#include "core/memory/memory_range.h"

namespace kestrodyn::memory {

ChangeRing::ChangeRing(bool everyPage) : cells_(std::make_unique<Cell[]>(kRoom)) {
  if (everyPage) {
    for (auto& page : pages_) page.store(kHinted, std::memory_order_relaxed);
    return;
  }
  // Zero page, stack, the interpreter's two own pages and the I/O page.
  for (int page : {0x00, 0x01, 0x9A, 0x9B, 0xC0}) pages_[page].store(kUnshared, std::memory_order_relaxed);
}

ChangeRing::~ChangeRing() = default;

bool ChangeRing::Claim(size_t& pos, size_t n) {
  pos = tail_.load(std::memory_order_relaxed);
  for (;;) {
    // Acquire: the reader is done with every cell below its head.
    if (pos + n - head_.load(std::memory_order_acquire) > kRoom) {
      const size_t now = tail_.load(std::memory_order_relaxed);
      if (now == pos) return false;  // full
      pos = now;
      continue;
    }
    // Release: what the writer did before this change is seen by a reader of Pushed() past it.
    if (tail_.compare_exchange_weak(pos, pos + n, std::memory_order_release, std::memory_order_relaxed)) return true;
  }
}

bool ChangeRing::TryPush(int64_t g, uint64_t word, uint64_t old, std::unique_ptr<std::vector<uint64_t>>* words) {
  size_t pos;
  if (!Claim(pos, 1)) return false;
  Cell& c = cells_[pos % kRoom];
  c.entry.global = g;
  c.entry.word = word;
  c.entry.old = old;
  if (words) c.entry.words = std::move(*words);
  c.seq.store(pos + 1, std::memory_order_release);
  return true;
}

void ChangeRing::Hand(Batch& b) {
  const size_t n = b.n_;
  b.n_ = 0;
  reports_.fetch_add(b.reports_, std::memory_order_relaxed);
  b.reports_ = 0;
  if (n == 0) return;
  size_t pos;
  if (!Claim(pos, n)) {
    // No room for the whole group: a write at a time, each waiting as a single write would.
    for (size_t i = 0; i < n; i++) {
      const Batch::Word& w = b.words_[i];
      if (!TryPush(w.global, w.word, w.old, nullptr)) PushWaiting(w.global, w.word, w.old, nullptr);
    }
    return;
  }
  for (size_t i = 0; i < n; i++) {
    Cell& c = cells_[(pos + i) % kRoom];
    const Batch::Word& w = b.words_[i];
    c.entry.global = w.global;
    c.entry.word = w.word;
    c.entry.old = w.old;
    c.seq.store(pos + i + 1, std::memory_order_release);
  }
}

void ChangeRing::PushWaiting(int64_t g, uint64_t word, uint64_t old, std::unique_ptr<std::vector<uint64_t>>* words) {
  bool pushed = false;
  {
    std::unique_lock lock(mu_);
    if (open_) {
      // A sender that falls behind slows the writer a little; one that is gone never holds it up.
      waiting_.fetch_add(1, std::memory_order_acq_rel);
      wake_ = true;
      work_.notify_one();
      const auto until = std::chrono::steady_clock::now() + kRoomWait;
      while (!(pushed = TryPush(g, word, old, words)) && open_)
        if (room_.wait_until(lock, until) == std::cv_status::timeout) {
          pushed = TryPush(g, word, old, words);
          break;
        }
      waiting_.fetch_sub(1);
    }
  }
  if (!pushed) dropped_.fetch_add(1, std::memory_order_relaxed);
}

void ChangeRing::PushBlock(int64_t g, std::span<const uint64_t> words, std::span<const uint64_t> old) {
  HandCurrent();
  auto list = std::make_unique<std::vector<uint64_t>>();
  list->reserve(words.size() + old.size());
  list->insert(list->end(), words.begin(), words.end());
  list->insert(list->end(), old.begin(), old.end());
  if (!TryPush(g, 0, 0, &list)) PushWaiting(g, 0, 0, &list);
}

void ChangeRing::CaptureBlock(int64_t g, std::span<const uint64_t> words, std::span<const uint64_t> old) {
  reports_.fetch_add(1, std::memory_order_relaxed);
  if (words.empty() || !Travels(g, kHinted | kUnshared, kHinted)) return;
  if (words.size() == 1) {
    HandCurrent();
    const uint64_t was = old.empty() ? 0 : old[0];
    if (!TryPush(g, words[0], was, nullptr)) PushWaiting(g, words[0], was, nullptr);
  } else {
    PushBlock(g, words, old);
  }
}

void ChangeRing::Post(int64_t g, uint64_t word) {
  if (!Travels(g, kHinted, kHinted)) return;
  HandCurrent();
  if (!TryPush(g, word, 0, nullptr)) PushWaiting(g, word, 0, nullptr);
}

void ChangeRing::PostBlock(int64_t g, std::span<const uint64_t> words) {
  if (words.empty() || !Travels(g, kHinted, kHinted)) return;
  if (words.size() == 1)
    Post(g, words[0]);
  else
    PushBlock(g, words);
}

size_t ChangeRing::Take(std::span<Entry> out, size_t before) {
  std::lock_guard turn(readMu_);
  const size_t pos = head_.load(std::memory_order_relaxed);
  // The changes ready in a row from the head.
  const size_t most = std::min(out.size(), before > pos ? before - pos : 0);
  size_t n = 0;
  while (n < most && cells_[(pos + n) % kRoom].seq.load(std::memory_order_acquire) == pos + n + 1) {
    // The writer's lines come from another core: ask for them well before they are read.
    __builtin_prefetch(&cells_[(pos + n + 24) % kRoom]);
    n++;
  }
  if (n == 0) {
    if (most != 0) WakeWriters();  // empty
    return 0;
  }
  for (size_t i = 0; i < n; i++) {
    Cell& c = cells_[(pos + i) % kRoom];
    Entry& e = out[i];
    e.global = c.entry.global;
    e.word = c.entry.word;
    e.old = c.entry.old;
    e.words = std::move(c.entry.words);
  }
  head_.store(pos + n, std::memory_order_release);
  // Waiting writers go on once a stretch of the ring is free, not at every cell.
  if (pos / kWakeStep != (pos + n) / kWakeStep) WakeWriters();
  return n;
}

void ChangeRing::WakeWriters() {
  // A read-modify-write, as the waiting writer's count is: either this sees it waiting, or it reads after
  // this and sees the freed cells.
  if (waiting_.fetch_add(0, std::memory_order_acq_rel) > 0) {
    std::lock_guard lock(mu_);
    room_.notify_all();
  }
}

void ChangeRing::WaitForWork(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mu_);
  work_.wait_for(lock, timeout, [&] { return wake_ || !open_; });
  wake_ = false;
}

void ChangeRing::Wake() {
  {
    std::lock_guard lock(mu_);
    wake_ = true;
  }
  work_.notify_all();
}

void ChangeRing::Open() {
  std::lock_guard lock(mu_);
  open_ = true;
  wake_ = false;
}

void ChangeRing::Close() {
  {
    std::lock_guard lock(mu_);
    open_ = false;
  }
  work_.notify_all();
  room_.notify_all();
}

void ChangeRing::SetHintedPages(std::span<const MemoryRange> ranges) {
  std::array<bool, 0x200> hinted{};
  for (const MemoryRange& r : ranges) {
    const int from = std::max(r.Base, 0), to = std::min(r.Base + r.Size, 0x20000);
    for (int p = from >> 8; from < to && p <= (to - 1) >> 8; ++p) hinted[p] = true;
  }
  for (size_t p = 0; p < hinted.size(); ++p) {
    const uint8_t unshared = pages_[p].load(std::memory_order_relaxed) & kUnshared;
    pages_[p].store(static_cast<uint8_t>(unshared | (hinted[p] ? kHinted : 0)), std::memory_order_relaxed);
  }
}

void ChangeRing::Discard() {
  Entry e;
  while (Pop(e)) e.words.reset();
}

}  // namespace kestrodyn::memory
