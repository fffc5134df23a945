// Key buffers and input routing: each slot's 16-entry ring of waiting keys, the queue of keys waiting for room in
// it, the focus redirect and the remap table.
#include <algorithm>
#include <array>
#include <atomic>
#include <vector>

#include "core/memory/key_codes.h"
#include "core/memory/memory_map.h"

namespace kestrodyn::memory {

// The ring lives in three cells and 16 entries of the slot area:
//
//   KeyHead   keys taken so far      written by readers only, with a compare-and-swap
//   KeyTail   keys added so far      written by writers only, under inputMutex_
//   entries   key n (from 0) waits in entry n % 16 while KeyHead <= n < KeyTail
//
// A writer fills an entry before it publishes the tail, and reuses an entry only after the head has passed it,
// so one writer task and one reader task share the ring without a lock between them; every operation that
// removes keys swaps the head, so a reader on another task (a break key's emptying, a restore) cannot bring
// taken keys back. A tail more than 16 ahead of the head is no state the ring makes (a stray write, a foreign
// save state): it reads as empty, and the next add starts over from the head.
//
// Keys come faster than a reader takes them (a paste, typing ahead of a running program, a window that hands a
// frame's keys over at once): those the ring has no room for wait in the slot's queue, in order, and move into
// the ring as readers make room, by the next writer or by a reader that finds keys waiting. A key goes into the
// ring only while none waits before it.

namespace {
constexpr uint64_t kBreak = 3;
constexpr uint64_t kSpecialBreak = 0xE073;
constexpr uint64_t kRing = cell::KeyBufferLength;
// The error tone of a full buffer: duration first, since the pitch starts the tone.
constexpr uint64_t kFullToneMs = 200, kFullToneHz = 200;

struct Ring {
  uint64_t head, tail;
  uint64_t Waiting() const { return tail - head <= kRing ? tail - head : 0; }
};
}  // namespace

void MemoryMap::InputToggle(int n) {
  for (int i = 0; i < kSlots; i++) KeyIndex[i].store(n == i || n == -1 ? i : 99, std::memory_order_relaxed);
  RaiseEveryAttention();
}

void MemoryMap::SetKeyMap(int slot, std::map<uint64_t, uint64_t> remap) {
  std::lock_guard lock(inputMutex_);
  KeyMap[CheckSlot(slot)] = std::move(remap);
}

namespace {
Ring ReadRing(const MemoryMap& mm, int64_t base) {
  Ring r{.head = mm.R(base + cell::KeyHead), .tail = mm.R(base + cell::KeyTail)};
  // Pairs with the writer's release: the entries below the tail are filled.
  std::atomic_thread_fence(std::memory_order_acquire);
  return r;
}

uint64_t Entry(const MemoryMap& mm, int64_t base, uint64_t n) {
  return mm.R(base + cell::KeyEntries + static_cast<int64_t>(n % kRing));
}
}  // namespace

bool MemoryMap::TakeKeys(int64_t base, uint64_t head, uint64_t to) {
  const int64_t g = base + cell::KeyHead;
  const int slot = static_cast<int>(g >> 20);
  if (incomingCount_[slot].load(std::memory_order_relaxed) != 0) [[unlikely]]
    ApplyIncoming(slot);
  if (!Data[g].compare_exchange_strong(head, to, std::memory_order_acq_rel, std::memory_order_relaxed)) return false;
  if (head == to) return true;
  NoteCells(slot, cell::KeyHead, 1);
  LogMCBWrite(g, to, head);
  Mirror(slot, cell::KeyHead, to);
  return true;
}

namespace {
// With the writer lock held: the ring as a writer may fill it.
Ring WritableRing(MemoryMap& mm, int64_t base) {
  Ring r = ReadRing(mm, base);
  if (r.tail - r.head > kRing) {
    mm.WriteGlobal(base + cell::KeyTail, r.head);
    r.tail = r.head;
  }
  return r;
}
}  // namespace

void MemoryMap::MoveQueuedKeys(int t) {
  KeyQueue& q = keyQueues_[t];
  const uint64_t waiting = q.waiting.load(std::memory_order_relaxed);
  if (waiting == 0) return;
  const int64_t base = MEMBASE(t);
  const Ring r = WritableRing(*this, base);
  const uint64_t n = std::min(waiting, kRing - (r.tail - r.head));
  if (n == 0) return;
  for (uint64_t k = 0; k < n; k++)
    WriteGlobal(base + cell::KeyEntries + static_cast<int64_t>((r.tail + k) % kRing),
                q.keys[(q.head + k) % kKeyQueueLength]);
  std::atomic_thread_fence(std::memory_order_release);
  WriteGlobal(base + cell::KeyTail, r.tail + n);
  q.head = (q.head + n) % kKeyQueueLength;
  q.waiting.store(waiting - n, std::memory_order_relaxed);
}

bool MemoryMap::PushKey(int t, uint64_t key) {
  if (auto it = KeyMap[t].find(key); it != KeyMap[t].end()) {
    if (it->second == 0) return true;
    key = it->second;
  }
  MoveQueuedKeys(t);
  KeyQueue& q = keyQueues_[t];
  const uint64_t waiting = q.waiting.load(std::memory_order_relaxed);
  if (waiting == 0) {
    const int64_t base = MEMBASE(t);
    const Ring r = WritableRing(*this, base);
    if (r.tail - r.head < kRing) {
      WriteGlobal(base + cell::KeyEntries + static_cast<int64_t>(r.tail % kRing), key);
      std::atomic_thread_fence(std::memory_order_release);
      WriteGlobal(base + cell::KeyTail, r.tail + 1);
      return true;
    }
  }
  if (waiting == kKeyQueueLength) return false;
  // Made once, the first time the ring is full: no key allocates.
  if (!q.keys) q.keys = std::make_unique_for_overwrite<uint64_t[]>(kKeyQueueLength);
  q.keys[(q.head + waiting) % kKeyQueueLength] = key;
  q.waiting.store(waiting + 1, std::memory_order_relaxed);
  return true;
}

void MemoryMap::RefuseKeys(int t, uint64_t n) {
  const int64_t base = MEMBASE(t);
  WriteGlobal(base + cell::SpeakerTone + 1, kFullToneMs);
  WriteGlobal(base + cell::SpeakerTone, kFullToneHz);
  keysRefused_[t].fetch_add(n, std::memory_order_relaxed);
}

void MemoryMap::RefillKeys(int t) {
  if (keyQueues_[t].waiting.load(std::memory_order_relaxed) == 0) [[likely]]
    return;
  std::lock_guard lock(inputMutex_);
  MoveQueuedKeys(t);
}

bool MemoryMap::KeyBufferAdd(int slot, uint64_t key) {
  const int t = InputTarget(slot);
  if (t < 0) return true;
  // Writers queue behind one another here; readers wait for it only while keys wait for the ring.
  std::lock_guard lock(inputMutex_);
  if (PushKey(t, key)) return true;
  RefuseKeys(t, 1);
  return false;
}

uint64_t MemoryMap::KeyBufferAddRunes(int slot, std::u32string_view runes, uint64_t more) {
  const int t = InputTarget(slot);
  if (t < 0) return runes.size();
  std::lock_guard lock(inputMutex_);
  uint64_t taken = 0;
  while (taken < runes.size() && PushKey(t, runes[taken])) taken++;
  if (const uint64_t refused = runes.size() - taken + more) RefuseKeys(t, refused);
  return taken;
}

uint64_t MemoryMap::KeyBufferInsertRunes(int slot, std::u32string_view runes, uint64_t more) {
  const int t = InputTarget(slot);
  if (t < 0) return runes.size();
  std::lock_guard lock(inputMutex_);
  const int64_t base = MEMBASE(t);
  // The keys in the ring come out first, as a read takes them; writers wait on the lock, so only another reader
  // (a break's emptying) can take them meanwhile.
  std::array<uint64_t, kRing> ring{};
  uint64_t inRing = 0;
  for (;;) {
    const Ring r = ReadRing(*this, base);
    inRing = r.Waiting();
    for (uint64_t k = 0; k < inRing; k++) ring[k] = Entry(*this, base, r.head + k);
    if (TakeKeys(base, r.head, r.head + inRing)) break;
  }
  // In order: the characters, the keys that were in the ring, then those queued behind them; the bound cuts the end.
  const uint64_t room = kRing + kKeyQueueLength;
  std::vector<uint64_t> keys;
  keys.reserve(std::min<uint64_t>(runes.size(), room));
  size_t used = 0;
  for (; used < runes.size() && keys.size() < room; used++) {
    uint64_t key = runes[used];
    if (auto it = KeyMap[t].find(key); it != KeyMap[t].end()) {
      if (it->second == 0) continue;
      key = it->second;
    }
    keys.push_back(key);
  }
  KeyQueue& q = keyQueues_[t];
  const uint64_t queued = q.waiting.load(std::memory_order_relaxed);
  const uint64_t keepNew = keys.size();
  const uint64_t keepRing = std::min(inRing, room - keepNew);
  const uint64_t keepQueued = std::min(queued, room - keepNew - keepRing);
  const uint64_t refused = (runes.size() - used) + (inRing - keepRing) + (queued - keepQueued) + more;
  q.waiting.store(keepQueued, std::memory_order_relaxed);
  const uint64_t front = keepNew + keepRing;
  const auto at = [&](uint64_t i) { return i < keepNew ? keys[i] : ring[i - keepNew]; };
  // The ring is empty now: its first keys go there, those after them in front of the queue.
  const Ring r = WritableRing(*this, base);
  const uint64_t toRing = std::min(front, kRing);
  for (uint64_t k = 0; k < toRing; k++)
    WriteGlobal(base + cell::KeyEntries + static_cast<int64_t>((r.tail + k) % kRing), at(k));
  if (front > toRing) {
    if (!q.keys) q.keys = std::make_unique_for_overwrite<uint64_t[]>(kKeyQueueLength);
    const uint64_t n = front - toRing;
    q.head = (q.head + kKeyQueueLength - n) % kKeyQueueLength;
    for (uint64_t k = 0; k < n; k++) q.keys[(q.head + k) % kKeyQueueLength] = at(toRing + k);
    q.waiting.store(keepQueued + n, std::memory_order_relaxed);
  }
  std::atomic_thread_fence(std::memory_order_release);
  WriteGlobal(base + cell::KeyTail, r.tail + toRing);
  // Fewer than a ring's worth in front: queued keys move up behind them.
  MoveQueuedKeys(t);
  if (refused) RefuseKeys(t, refused);
  return used;
}

uint64_t MemoryMap::KeyBufferTakeRefused(int slot) {
  const int t = InputTarget(slot);
  return t < 0 ? 0 : keysRefused_[t].exchange(0, std::memory_order_relaxed);
}

void MemoryMap::KeyBufferEmpty(int slot) {
  const int t = InputTarget(slot);
  if (t < 0) return;
  const int64_t base = MEMBASE(t);
  if (keyQueues_[t].waiting.load(std::memory_order_relaxed) != 0) {
    std::lock_guard lock(inputMutex_);
    keyQueues_[t].waiting.store(0, std::memory_order_relaxed);
  }
  for (;;) {
    const Ring r = ReadRing(*this, base);
    if (r.head == r.tail || TakeKeys(base, r.head, r.tail)) return;
  }
}

uint64_t MemoryMap::KeyBufferSize(int slot) {
  const int t = InputTarget(slot);
  if (t < 0) return 0;
  RefillKeys(t);
  return ReadRing(*this, MEMBASE(t)).Waiting();
}

uint64_t MemoryMap::KeyBufferGet(int slot) {
  const int t = InputTarget(slot);
  if (t < 0) return 0;
  RefillKeys(t);
  const int64_t base = MEMBASE(t);
  for (;;) {
    const Ring r = ReadRing(*this, base);
    if (r.Waiting() == 0) return 0;
    const uint64_t v = Entry(*this, base, r.head);
    if (TakeKeys(base, r.head, r.head + 1)) return v;
  }
}

uint64_t MemoryMap::KeyBufferPeek(int slot) {
  const int t = InputTarget(slot);
  if (t < 0) return 0;
  RefillKeys(t);
  const int64_t base = MEMBASE(t);
  const Ring r = ReadRing(*this, base);
  return r.Waiting() == 0 ? 0 : Entry(*this, base, r.head);
}

uint64_t MemoryMap::KeyBufferGetLatest(int slot) {
  const int t = InputTarget(slot);
  if (t < 0) return 0;
  RefillKeys(t);
  const int64_t base = MEMBASE(t);
  for (;;) {
    const Ring r = ReadRing(*this, base);
    if (r.Waiting() == 0) return 0;
    const uint64_t v = Entry(*this, base, r.tail - 1);
    if (TakeKeys(base, r.head, r.tail)) return v;
  }
}

namespace {
template <class Match>
bool ScanKeys(MemoryMap& mm, int64_t base, Match match) {
  const Ring r = ReadRing(mm, base);
  const uint64_t n = r.Waiting();
  for (uint64_t k = 0; k < n; k++)
    if (match(base + cell::KeyEntries + static_cast<int64_t>((r.head + k) % kRing))) return true;
  return false;
}
}  // namespace

bool MemoryMap::KeyBufferHasBreak(int slot) {
  const int t = InputTarget(slot);
  return t >= 0 && ScanKeys(*this, MEMBASE(t), [&](int64_t g) { return (ReadGlobal(g) & 0xFFFF) == kBreak; });
}

bool MemoryMap::KeyBufferHasSpecialBreak(int slot) {
  const int t = InputTarget(slot);
  return t >= 0 && ScanKeys(*this, MEMBASE(t), [&](int64_t g) { return (ReadGlobal(g) & 0xFFFF) == kSpecialBreak; });
}

bool MemoryMap::KeyBufferHasRune(int slot, uint64_t code) {
  const int t = InputTarget(slot);
  return t >= 0 && ScanKeys(*this, MEMBASE(t), [&](int64_t g) {
           if ((ReadGlobal(g) & 0xFFFFFFFF) != code) return false;
           WriteGlobal(g, 0);
           return true;
         });
}

}  // namespace kestrodyn::memory
