// The slot's own words, read and written silently at their offsets in the slot's area.
#include "core/dialect/own_words.h"

#include "core/interfaces/interpretable.h"
#include "core/memory/memory_map.h"

namespace kestrodyn::dialect {

namespace {

// Reads and writes words of the calling slot through the memory map's silent access. Own and
// SetOwn handle one word, and OwnWords and WriteRecord loop over them, so the slot index is looked
// up in one place.
int Slot(interfaces::Interpretable& ent) { return static_cast<int>(ent.GetMemIndex()); }

}  // namespace

uint64_t Own(interfaces::Interpretable& ent, int off) {
  return ent.GetMemoryMap().ReadInterpreterMemorySilent(Slot(ent), off);
}

void SetOwn(interfaces::Interpretable& ent, int off, uint64_t v) {
  ent.GetMemoryMap().WriteInterpreterMemorySilent(Slot(ent), off, v);
}

std::vector<uint64_t> OwnWords(interfaces::Interpretable& ent, int off, std::size_t n) {
  std::vector<uint64_t> words(n);
  for (std::size_t i = 0; i < n; ++i) words[i] = Own(ent, off + static_cast<int>(i));
  return words;
}

void WriteRecord(interfaces::Interpretable& ent, int at, const std::vector<uint64_t>& words) {
  // 255 words are written whole; with 256, n becomes 1 and just words[0] is stored. An empty
  // record writes nothing.
  const std::size_t n = words.size() <= kRecordWords ? words.size() : 1;
  for (std::size_t i = 0; i < n; ++i) SetOwn(ent, at + static_cast<int>(i), words[i]);
}

}  // namespace kestrodyn::dialect
