// The words of the memory map: relaxed atomic 64-bit cells and views of them, and the dimensions of the map.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>

namespace kestrodyn::memory {

// Every word of the memory map is shared between tasks without locks; relaxed
// atomics make each word one indivisible 64-bit access and cost nothing more
// than a plain load or store on x86-64.
using WordCell = std::atomic<uint64_t>;
using WordView = std::span<WordCell>;

inline uint64_t Load(const WordCell& w) { return w.load(std::memory_order_relaxed); }
inline void Store(WordCell& w, uint64_t v) { w.store(v, std::memory_order_relaxed); }

constexpr int kSlots = 10;
constexpr int kSlotWords = 0x100000;
constexpr int64_t kMapWords = int64_t{kSlots} * kSlotWords;
// Offsets below this are machine memory (main and auxiliary RAM).
constexpr int kGlobalAreaStart = 0x20000;

// Whether global index g lies in its slot's I/O page ($C000-$C0FF): soft
// switches there act on every write, so an unchanged value is still stored
// and reported.
inline bool InIOPage(int64_t g) { return ((g & 0xFFFFF) >> 8) == 0xC0; }
// Whether global indexes g to last, both included, take in an I/O page.
inline bool TouchesIOPage(int64_t g, int64_t last) {
  for (int64_t slot = g >> 20; slot <= last >> 20; slot++) {
    const int64_t io = slot << 20 | 0xC000;
    if (g <= io + 0xFF && last >= io) return true;
  }
  return false;
}

// n words copied from src to dst, the lowest first, each still read after the one before it is stored (the runs
// may overlap). Eight a turn: relaxed words are copied one by one, and a scroll moves thousands.
inline void CopyCells(const WordCell* src, WordCell* dst, int64_t n) {
  int64_t k = 0;
  for (; k + 8 <= n; k += 8) {
    Store(dst[k], Load(src[k]));
    Store(dst[k + 1], Load(src[k + 1]));
    Store(dst[k + 2], Load(src[k + 2]));
    Store(dst[k + 3], Load(src[k + 3]));
    Store(dst[k + 4], Load(src[k + 4]));
    Store(dst[k + 5], Load(src[k + 5]));
    Store(dst[k + 6], Load(src[k + 6]));
    Store(dst[k + 7], Load(src[k + 7]));
  }
  for (; k < n; k++) Store(dst[k], Load(src[k]));
}

}  // namespace kestrodyn::memory
