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

}  // namespace kestrodyn::memory
