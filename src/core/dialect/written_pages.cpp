// A run of words rewritten page by page, leaving alone the pages that already hold their words: the page watches
// of the memory map tell whether anything else wrote a page since.
#include "core/dialect/written_pages.h"

#include <algorithm>
#include <cstring>

#include "core/interfaces/interpretable.h"
#include "core/memory/memory_management_unit.h"
#include "core/memory/memory_map.h"

namespace kestrodyn::dialect {

void WrittenPages::Write(interfaces::Interpretable& ent, int64_t addr, std::span<const uint64_t> words,
                         uint64_t under) {
  memory::MemoryMap& mm = ent.GetMemoryMap();
  const int64_t slot = ent.GetMemIndex();
  const auto n = static_cast<int64_t>(words.size());
  const int64_t first = addr - 1, end = addr + n;
  // Page zero goes cell by cell, as SetMemoryWords has it; past the 64 K is no machine page.
  if (slot < 0 || slot >= memory::kSlots || first < 0x100 || end > 0x10000) {
    addr_ = -1;
    ent.SetMemoryWords(addr, words);
    ent.SetMemory(first, under);
    return;
  }
  const memory::MemoryManagementUnit& unit = mm.BlockMapper(static_cast<int>(slot));
  const bool logged = mm.LogsWrites(memory::MemoryMap::MEMBASE(static_cast<int>(slot)));
  const bool keep = !logged && addr == addr_ && &mm == map_ && slot == slot_ && &unit == unit_ &&
                    unit.Layout() == layout_;
  const size_t kept = words_.size();
  written_.clear();
  words_.resize(words.size());
  for (int64_t p = first >> 8; p <= (end - 1) >> 8; p++) {
    const int64_t lo = std::max(addr, p << 8), hi = std::min(end, (p + 1) << 8);
    const auto i = static_cast<size_t>(lo - addr), k = static_cast<size_t>(std::max<int64_t>(hi - lo, 0));
    const Watch& w = watches_[static_cast<size_t>(p)];
    const bool underHere = first >> 8 == p;
    // A page nothing wrote since holds what the last Write left there: only from its first word that changes
    // to its last is written, so the first word written ends the watch and the rest go the direct way.
    size_t a = i, b = i + k;
    if (keep && w.stampCell && w.stampCell->load(std::memory_order_acquire) == w.stamp) {
      const size_t same = std::min(b, kept);
      // Most pages are as they were: compared whole (memcmp) before looking for where they differ.
      if (same == b && std::memcmp(words.data() + a, words_.data() + a, (b - a) * sizeof(uint64_t)) == 0) a = b;
      while (a < same && words[a] == words_[a]) a++;
      if (b <= kept)
        while (b > a && words[b - 1] == words_[b - 1]) b--;
      if (a == b && (!underHere || under == under_)) continue;
    }
    if (a < b) {
      ent.SetMemoryWords(addr + static_cast<int64_t>(a), words.subspan(a, b - a));
      std::copy(words.begin() + static_cast<std::ptrdiff_t>(a), words.begin() + static_cast<std::ptrdiff_t>(b),
                words_.begin() + static_cast<std::ptrdiff_t>(a));
    }
    if (underHere) ent.SetMemory(first, under);
    written_.push_back(static_cast<int>(p));
  }
  under_ = under;
  map_ = &mm;
  slot_ = static_cast<int>(slot);
  addr_ = logged ? -1 : addr;
  if (logged) return;
  // Each page written is watched from its words as they now are. A page that writes nowhere plain, or that
  // someone else watches already, is written every time.
  for (int p : written_) {
    const memory::WordCell* page = unit.DirectWrite(p);
    Watch& w = watches_[static_cast<size_t>(p)];
    w.stamp = page ? mm.WatchWords(page) : 0;
    w.stampCell = w.stamp != 0 ? mm.StampCell(page) : nullptr;
  }
  // Watching a page may change the unit's direct pages, not what is written where.
  unit_ = &unit;
  layout_ = unit.Layout();
}

}  // namespace kestrodyn::dialect
