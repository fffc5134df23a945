#include "core/memory/memory_map.h"

namespace kestrodyn::memory {

namespace {
constexpr uint64_t kBreak = 3;
constexpr uint64_t kSpecialBreak = 0xE073;
}  // namespace

void MemoryMap::InputToggle(int n) {
  for (int i = 0; i < kSlots; i++) KeyIndex[i].store(n == i || n == -1 ? i : 99, std::memory_order_relaxed);
  for (auto& a : attention_) a.store(1, std::memory_order_release);
}

void MemoryMap::SetKeyMap(int slot, std::map<uint64_t, uint64_t> remap) {
  std::lock_guard lock(inputMutex_);
  KeyMap[CheckSlot(slot)] = std::move(remap);
}

void MemoryMap::KeyBufferAdd(int slot, uint64_t key) {
  const int t = InputTarget(slot);
  if (t < 0) return;
  {
    std::lock_guard lock(inputMutex_);
    if (auto it = KeyMap[t].find(key); it != KeyMap[t].end()) {
      if (it->second == 0) return;
      key = it->second;
    }
  }
  // A buffer holds only the latest key: waiting keys are dropped.
  const int64_t base = MEMBASE(t);
  WriteGlobal(base + cell::KeyCount, 0);
  const uint64_t c = ReadGlobal(base + cell::KeyCount);
  WriteGlobal(base + cell::KeyEntries + static_cast<int64_t>(c), key);
  WriteGlobal(base + cell::KeyCount, c + 1);
}

void MemoryMap::KeyBufferEmpty(int slot) {
  const int t = InputTarget(slot);
  if (t >= 0) WriteGlobal(MEMBASE(t) + cell::KeyCount, 0);
}

uint64_t MemoryMap::KeyBufferSize(int slot) {
  const int t = InputTarget(slot);
  return t < 0 ? 0 : ReadGlobal(MEMBASE(t) + cell::KeyCount);
}

uint64_t MemoryMap::KeyBufferGet(int slot) {
  const int t = InputTarget(slot);
  if (t < 0) return 0;
  const int64_t base = MEMBASE(t);
  const uint64_t c = ReadGlobal(base + cell::KeyCount);
  if (c < 1) return 0;
  const uint64_t v = ReadGlobal(base + cell::KeyEntries);
  for (int k = 0; k + 1 < cell::KeyBufferLength; k++)
    WriteGlobal(base + cell::KeyEntries + k, ReadGlobal(base + cell::KeyEntries + k + 1));
  WriteGlobal(base + cell::KeyCount, c - 1);
  return v;
}

uint64_t MemoryMap::KeyBufferPeek(int slot) {
  const int t = InputTarget(slot);
  if (t < 0) return 0;
  const int64_t base = MEMBASE(t);
  return ReadGlobal(base + cell::KeyCount) < 1 ? 0 : ReadGlobal(base + cell::KeyEntries);
}

uint64_t MemoryMap::KeyBufferGetLatest(int slot) {
  const int t = InputTarget(slot);
  if (t < 0) return 0;
  const int64_t base = MEMBASE(t);
  const uint64_t c = ReadGlobal(base + cell::KeyCount);
  if (c < 1) return 0;
  // A count beyond the buffer (a stray write into the cell) names no entry.
  const uint64_t v = c <= cell::KeyBufferLength ? ReadGlobal(base + cell::KeyEntries + static_cast<int64_t>(c) - 1) : 0;
  WriteGlobal(base + cell::KeyCount, 0);
  return v;
}

namespace {
template <class Match>
bool ScanKeys(MemoryMap& mm, int64_t base, Match match) {
  const uint64_t c = std::min<uint64_t>(mm.ReadGlobal(base + cell::KeyCount), cell::KeyBufferLength);
  for (uint64_t k = 0; k < c; k++)
    if (match(base + cell::KeyEntries + static_cast<int64_t>(k))) return true;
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
