// Key buffers and input routing: each slot's 16-entry ring of waiting keys, the focus redirect and the remap
// table.
#include <atomic>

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
  for (auto& a : attention_) a.store(1, std::memory_order_release);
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

void MemoryMap::KeyBufferAdd(int slot, uint64_t key) {
  const int t = InputTarget(slot);
  if (t < 0) return;
  const int64_t base = MEMBASE(t);
  // Writers queue behind one another here; readers never wait for it.
  std::lock_guard lock(inputMutex_);
  if (auto it = KeyMap[t].find(key); it != KeyMap[t].end()) {
    if (it->second == 0) return;
    key = it->second;
  }
  Ring r = ReadRing(*this, base);
  if (r.tail - r.head > kRing) {
    WriteGlobal(base + cell::KeyTail, r.head);
    r.tail = r.head;
  }
  if (r.tail - r.head == kRing) {
    WriteGlobal(base + cell::SpeakerTone + 1, kFullToneMs);
    WriteGlobal(base + cell::SpeakerTone, kFullToneHz);
    return;
  }
  WriteGlobal(base + cell::KeyEntries + static_cast<int64_t>(r.tail % kRing), key);
  std::atomic_thread_fence(std::memory_order_release);
  WriteGlobal(base + cell::KeyTail, r.tail + 1);
}

void MemoryMap::KeyBufferEmpty(int slot) {
  const int t = InputTarget(slot);
  if (t < 0) return;
  const int64_t base = MEMBASE(t);
  for (;;) {
    const Ring r = ReadRing(*this, base);
    if (r.head == r.tail || TakeKeys(base, r.head, r.tail)) return;
  }
}

uint64_t MemoryMap::KeyBufferSize(int slot) {
  const int t = InputTarget(slot);
  return t < 0 ? 0 : ReadRing(*this, MEMBASE(t)).Waiting();
}

uint64_t MemoryMap::KeyBufferGet(int slot) {
  const int t = InputTarget(slot);
  if (t < 0) return 0;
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
  const int64_t base = MEMBASE(t);
  const Ring r = ReadRing(*this, base);
  return r.Waiting() == 0 ? 0 : Entry(*this, base, r.head);
}

uint64_t MemoryMap::KeyBufferGetLatest(int slot) {
  const int t = InputTarget(slot);
  if (t < 0) return 0;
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
