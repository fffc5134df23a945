// Byte access to a slot's 6502 space through the machine path, for the variable stores' records.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/memory/memory_map.h"

namespace kestrodyn::types {

// Byte access to a slot's 6502 space through the machine path, so banking,
// listeners and change logs see it as they would a processor access. Addresses
// wrap at 64 K: a pointer cell may hold more than 16 bits, the machine less.

inline uint64_t PeekWord(memory::MemoryMap& mm, int slot, int64_t addr) {
  return mm.ReadInterpreterMemory(slot, static_cast<int>(addr & 0xFFFF));
}

inline uint8_t PeekByte(memory::MemoryMap& mm, int slot, int64_t addr) {
  return static_cast<uint8_t>(PeekWord(mm, slot, addr));
}

inline void PokeWord(memory::MemoryMap& mm, int slot, int64_t addr, uint64_t v) {
  mm.WriteInterpreterMemory(slot, static_cast<int>(addr & 0xFFFF), v);
}

// A record's bytes at ascending addresses.
template <std::size_t N>
[[gnu::always_inline]] inline void PokeBytes(memory::MemoryMap& mm, int slot, int64_t addr, const std::array<uint8_t, N>& bytes) {
  const int a = static_cast<int>(addr & 0xFFFF);
  if ((a & 0xFF) + N <= 256) {
    std::array<uint64_t, N> words;
    for (std::size_t i = 0; i < N; i++) words[i] = bytes[i];
    mm.WriteInterpreterWords(slot, a, words.data(), static_cast<int>(N));
    return;
  }
  for (std::size_t i = 0; i < N; i++) PokeWord(mm, slot, addr + static_cast<int64_t>(i), bytes[i]);
}

// Whether the n words from addr are plain memory of one page, read and written through the same words: what is
// written there reads back unchanged.
inline bool ReadsBackWrites(memory::MemoryMap& mm, int slot, int64_t addr, int n) {
  const int a = static_cast<int>(addr & 0xFFFF);
  if (static_cast<unsigned>(slot) >= memory::kSlots || (a & 0xFF) + n > 256) return false;
  const memory::MemoryManagementUnit& unit = mm.BlockMapper(slot);
  const memory::WordCell* read = unit.DirectRead(a >> 8);
  return read != nullptr && read == unit.DirectWrite(a >> 8);
}

// The words of the n bytes from addr when they lie in one page the slot reads as plain memory: what the machine
// path reads for them, without it. None otherwise.
[[gnu::always_inline]] inline const memory::WordCell* PlainWords(memory::MemoryMap& mm, int slot, int64_t addr,
                                                                   int n) {
  const int a = static_cast<int>(addr & 0xFFFF);
  if (static_cast<unsigned>(slot) >= memory::kSlots || (a & 0xFF) + n > 256) return nullptr;
  const memory::WordCell* page = mm.BlockMapper(slot).DirectRead(a >> 8);
  return page ? page + (a & 0xFF) : nullptr;
}

// Within one page of plain memory the page is looked up once, as each byte's read would find it.
template <std::size_t N>
std::array<uint8_t, N> PeekBytes(memory::MemoryMap& mm, int slot, int64_t addr) {
  std::array<uint8_t, N> bytes;
  const int a = static_cast<int>(addr & 0xFFFF);
  if (static_cast<unsigned>(slot) < memory::kSlots && (a & 0xFF) + N <= 256) {
    if (const memory::WordCell* page = mm.BlockMapper(slot).DirectRead(a >> 8)) {
      for (std::size_t i = 0; i < N; i++) bytes[i] = static_cast<uint8_t>(memory::Load(page[(a & 0xFF) + i]));
      return bytes;
    }
  }
  for (std::size_t i = 0; i < N; i++) bytes[i] = PeekByte(mm, slot, addr + static_cast<int64_t>(i));
  return bytes;
}

}  // namespace kestrodyn::types
