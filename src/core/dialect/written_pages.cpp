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
  const int64_t first = addr - 1, end = addr + static_cast<int64_t>(words.size());
  // Page zero goes cell by cell, as SetMemoryWords has it; past the 64 K is no machine page.
  if (slot < 0 || slot >= memory::kSlots || first < 0x100 || end > 0x10000) {
    lo_ = hi_ = 0;
    ent.SetMemoryWords(addr, words);
    ent.SetMemory(first, under);
    return;
  }
  if (!cells_) cells_ = std::make_unique_for_overwrite<uint64_t[]>(0x10000);
  const memory::MemoryManagementUnit& unit = mm.BlockMapper(static_cast<int>(slot));
  const bool logged = mm.LogsWrites(memory::MemoryMap::MEMBASE(static_cast<int>(slot)));
  const bool keep = &mm == map_ && slot == slot_ && &unit == unit_ && unit.Layout() == layout_;
  uint64_t* cells = cells_.get();
  written_.clear();
  for (int64_t p = first >> 8; p <= (end - 1) >> 8; p++) {
    const int64_t plo = std::max(first, p << 8), phi = std::min(end, (p + 1) << 8);
    // The words from plo on, and the cell under them when it lies here.
    const bool underHere = plo == first;
    const int64_t from = underHere ? addr : plo;
    const uint64_t* want = words.data() + (from - addr);
    const auto n = static_cast<size_t>(phi - from);
    // Whether the page's words are those the last write left: a page that keeps them is watched, one that
    // changes (the end of a growing program, every page of one that moves) is written plainly each time.
    const bool same = keep && plo >= lo_ && phi <= hi_ &&
                      std::memcmp(want, cells + from, n * sizeof(uint64_t)) == 0;
    const bool underSame = !underHere || (keep && first >= lo_ && cells[first] == under);
    Watch& w = watches_[static_cast<size_t>(p)];
    const bool holds = keep && w.stampCell && w.stampCell->load(std::memory_order_acquire) == w.stamp;
    if (same && underSame && holds) continue;
    // A page nothing wrote since holds what the last write left there: only from its first word that changes
    // to its last is written, so the first word written ends the watch and the rest go the direct way.
    int64_t a = from, b = phi;
    if (holds && from >= lo_) {
      const int64_t kept = std::min(b, hi_);
      while (a < kept && words[static_cast<size_t>(a - addr)] == cells[a]) a++;
      if (b <= hi_)
        while (b > a && words[static_cast<size_t>(b - 1 - addr)] == cells[b - 1]) b--;
    }
    if (a < b) {
      ent.SetMemoryWords(a, words.subspan(static_cast<size_t>(a - addr), static_cast<size_t>(b - a)));
      std::copy(words.begin() + (a - addr), words.begin() + (b - addr), cells + a);
    }
    if (underHere && !(underSame && holds)) {
      ent.SetMemory(first, under);
      cells[first] = under;
    }
    if (same && !logged) {
      written_.push_back(static_cast<int>(p));
    } else {
      w = Watch{};
    }
  }
  lo_ = first;
  hi_ = end;
  map_ = &mm;
  slot_ = static_cast<int>(slot);
  // A page that writes nowhere plain, or that someone else watches already, is written every time. A slot
  // whose writes are logged is written whole, so the log sees what it saw before.
  for (int p : written_) {
    const memory::WordCell* page = unit.DirectWrite(p);
    Watch& w = watches_[static_cast<size_t>(p)];
    w.stamp = page ? mm.WatchWords(page) : 0;
    w.stampCell = w.stamp != 0 ? mm.StampCell(page) : nullptr;
  }
  if (logged) watches_.fill(Watch{});
  // Watching a page may change the unit's direct pages, not what is written where.
  unit_ = &unit;
  layout_ = unit.Layout();
}

}  // namespace kestrodyn::dialect
