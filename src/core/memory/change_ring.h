// A slot's captured changes on their way to its share's sender or its recorder: a fixed ring that the slot's
// writers fill without a lock or an allocation per word, and that the sender empties.
//
//   ChangeRing& ring = mm.ShareRing(slot);   // made once per slot, lives as long as the map (RecordRing alike)
//   ring.Capture(g, v, old, reports);        // a writer: one word, dropped at once when its page never travels
//   ring.Post(g, v);                         // the share's Post, the same queue
//   ring.Open(); ... ring.Pop(entry) ...     // the sender; Close() when it ends
//
// A writer that finds the ring full while a sender runs wakes the sender and waits for room a bounded time;
// with no sender it drops the change at once. Either way a dropped change is counted.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace kestrodyn::memory {

struct MemoryRange;

class ChangeRing {
 public:
  static constexpr size_t kRoom = 0x4000;
  // How long a writer waits for room while a sender runs, before the change is dropped.
  static constexpr auto kRoomWait = std::chrono::milliseconds(20);

  // One change: a word and its old value, or a run of words that the entry owns (a recording's run holds
  // the new values, then the old ones).
  struct Entry {
    int64_t global = 0;
    uint64_t word = 0, old = 0;
    std::unique_ptr<std::vector<uint64_t>> words;
  };

  // A task's captured writes held back and handed over in groups: one claim of the ring per group instead of
  // one locked claim per write, which a processor storing every few cycles feels. While a Batch lives on a
  // task, that task's captures into one ring (the first it writes to) gather in it; anything else the task
  // queues there (a post, a block, a Mark) hands the group over first, so the task's own order holds. The
  // holder calls Flush before it pauses or sleeps; what is left goes when the Batch ends.
  class Batch {
   public:
    Batch() : prev_(current_) { current_ = this; }
    ~Batch() {
      Flush();
      current_ = prev_;
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    void Flush() {
      if (!Idle()) ring_->Hand(*this);
    }

   private:
    friend class ChangeRing;
    static constexpr size_t kSize = 64;
    struct Word {
      int64_t global;
      uint64_t word, old;
    };
    bool Idle() const { return n_ == 0 && reports_ == 0; }
    static inline thread_local constinit Batch* current_ = nullptr;
    ChangeRing* ring_ = nullptr;
    size_t n_ = 0;
    uint64_t reports_ = 0;
    Batch* prev_;
    std::array<Word, kSize> words_;
  };

  // A ring for a recording keeps every page; a share's drops the pages its viewers never need.
  explicit ChangeRing(bool everyPage = false);
  ~ChangeRing();
  ChangeRing(const ChangeRing&) = delete;
  ChangeRing& operator=(const ChangeRing&) = delete;

  // A write of the slot as the change log captures it, standing for `reports` reports of the word: pages the
  // share never sends (zero page, stack, the interpreter's own pages, I/O, machine memory outside every hint)
  // stop here.
  void Capture(int64_t g, uint64_t word, uint64_t old, int reports) {
    // A plain add: a locked one per write costs the processor a tenth of its speed, and a count lost to two
    // writers at once only narrows a gap in the sequence numbers.
    if (Batch* b = Batch::current_; b != nullptr && (b->ring_ == this || b->Idle())) {
      b->ring_ = this;
      b->reports_ += static_cast<uint64_t>(reports);
      if (!Travels(g, kHinted | kUnshared, kHinted)) return;
      b->words_[b->n_++] = {g, word, old};
      if (b->n_ == Batch::kSize) [[unlikely]]
        Hand(*b);
      return;
    }
    reports_.store(reports_.load(std::memory_order_relaxed) + static_cast<uint64_t>(reports),
                   std::memory_order_relaxed);
    if (!Travels(g, kHinted | kUnshared, kHinted)) return;
    // TryPush's first try, inline: the writer of the slot is nearly always alone and finds room.
    size_t pos = tail_.load(std::memory_order_relaxed);
    Cell& c = cells_[pos % kRoom];
    if (pos + 1 - head_.load(std::memory_order_acquire) <= kRoom &&
        tail_.compare_exchange_strong(pos, pos + 1, std::memory_order_release, std::memory_order_relaxed))
        [[likely]] {
      c.entry.global = g;
      c.entry.word = word;
      c.entry.old = old;
      c.seq.store(pos + 1, std::memory_order_release);
      return;
    }
    if (!TryPush(g, word, old, nullptr)) [[unlikely]]
      PushWaiting(g, word, old, nullptr);
  }
  // A run of words; with old values (a recording's), the entry keeps both.
  void CaptureBlock(int64_t g, std::span<const uint64_t> words, std::span<const uint64_t> old = {});
  // A change handed over as it is (the share's own Post): only machine memory outside every hint stops here.
  void Post(int64_t g, uint64_t word);
  void PostBlock(int64_t g, std::span<const uint64_t> words);

  // The sender's side. Take moves the oldest changes into `out`, as many as fit and were queued at positions
  // before `before`, and returns how many; Pop takes one. WaitForWork returns when a writer found the ring
  // full, Close was called or the timeout passed.
  size_t Take(std::span<Entry> out, size_t before = SIZE_MAX);
  bool Pop(Entry& out, size_t before = SIZE_MAX) { return Take(std::span(&out, 1), before) == 1; }
  void WaitForWork(std::chrono::milliseconds timeout);
  // Ends the reader's WaitForWork now (or its next one).
  void Wake();
  void Open();
  void Close();
  // Machine-memory pages that some hint touches; the rest is dropped by the writers.
  void SetHintedPages(std::span<const MemoryRange> ranges);
  // Throws away every change queued so far.
  void Discard();

  uint64_t Dropped() const { return dropped_.load(std::memory_order_relaxed); }
  // The position the next change will take.
  size_t Pushed() const { return tail_.load(std::memory_order_acquire); }
  // Pushed, after the calling task's batch for this ring is handed over: a mark that orders the ring against
  // another queue of the writer.
  size_t Mark() {
    HandCurrent();
    return Pushed();
  }
  // A hint without the lock: some change waits.
  bool HasWork() const { return head_.load(std::memory_order_relaxed) != tail_.load(std::memory_order_relaxed); }
  // The reports captured since the last call: the sequence numbers they use up.
  uint64_t TakeReports() { return reports_.exchange(0, std::memory_order_relaxed); }

 private:
  static constexpr uint8_t kHinted = 1;
  static constexpr uint8_t kUnshared = 2;
  static constexpr size_t kWakeStep = kRoom / 8;
  // A cell holds the change at position p once its seq reads p + 1. Cells below head_ + kRoom are free:
  // readers take turns and move the head past what they have taken, so no reader writes a cell.
  struct Cell {
    std::atomic<size_t> seq{0};
    Entry entry;
  };

  // Offsets from 0x20000 on (the global area) always travel.
  bool Travels(int64_t g, uint8_t mask, uint8_t want) const {
    const int64_t off = g & 0xFFFFF;
    return off >= 0x20000 || (pages_[off >> 8].load(std::memory_order_relaxed) & mask) == want;
  }
  // Before the calling task queues anything else here: its batch for this ring goes first.
  void HandCurrent() {
    if (Batch* b = Batch::current_; b != nullptr && b->ring_ == this) b->Flush();
  }
  void Hand(Batch& b);
  // Claims n positions from pos on; false when the ring lacks room for them.
  bool Claim(size_t& pos, size_t n);
  bool TryPush(int64_t g, uint64_t word, uint64_t old, std::unique_ptr<std::vector<uint64_t>>* words);
  void PushWaiting(int64_t g, uint64_t word, uint64_t old, std::unique_ptr<std::vector<uint64_t>>* words);
  void PushBlock(int64_t g, std::span<const uint64_t> words, std::span<const uint64_t> old = {});
  void WakeWriters();

  std::unique_ptr<Cell[]> cells_;
  alignas(64) std::atomic<size_t> tail_{0};  // writers
  alignas(64) std::atomic<size_t> head_{0};  // the sender
  std::mutex readMu_;                          // readers take turns
  alignas(64) std::array<std::atomic<uint8_t>, 0x200> pages_{};
  std::atomic<uint64_t> dropped_{0};
  alignas(64) std::atomic<uint64_t> reports_{0};

  // Only for a full ring and for the sender's idle wait.
  std::mutex mu_;
  std::condition_variable work_, room_;
  bool open_ = false;
  bool wake_ = false;
  std::atomic<int> waiting_{0};
};

}  // namespace kestrodyn::memory
