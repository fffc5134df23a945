#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/memory/mapped_region.h"
#include "core/memory/memory_map.h"
#include "core/types/text_buffer.h"

namespace kestrodyn::types::testing {

constexpr int kSlot = 3;
constexpr int kTextBase = 0x30000;

// A memory map with one text screen in slot 3: one run of words, or the machine's four pages of 1,024 apart.
struct TextScreen {
  explicit TextScreen(TextSize font = 0, bool linear = true, bool pages = false)
      : mm(memory::NewMemoryMap()), region(Region(*mm, pages)),
        tb(NewTextBufferMapped(linear, kTextBase, font, *region, nullptr)) {}

  static std::shared_ptr<memory::MappedRegion> Region(memory::MemoryMap& mm, bool pages) {
    const int slot = kSlot * memory::kSlotWords;
    if (!pages) return memory::NewMappedRegion(&mm, slot, kTextBase, TextBuffer::kWords, "TEXT");
    mm.CreateMemoryHint(kSlot, "text", {{0x400, 0x400}, {0x10400, 0x400}, {0x30000, 0x400}, {0x30800, 0x400}});
    return memory::NewMappedRegionFromHint(&mm, slot, kTextBase, TextBuffer::kWords, "TEXT", "text");
  }

  uint64_t Word(int offset) const { return mm->R(int64_t{kSlot} * memory::kSlotWords + kTextBase + offset); }
  void SetWord(int offset, uint64_t v) { region->Data.Write(offset, v); }

  std::unique_ptr<memory::MemoryMap> mm;
  std::shared_ptr<memory::MappedRegion> region;
  std::shared_ptr<TextBuffer> tb;
};

// Columns x0-x1 of rows y0-y1 as text: "." an empty cell, "#" a filled
// marker, otherwise the cell's character ("?" beyond ASCII).
inline std::vector<std::string> Dump(const TextBuffer& tb, int x0, int y0, int x1, int y1) {
  std::vector<std::string> rows;
  for (int y = y0; y <= y1; y++) {
    std::string row;
    for (int x = x0; x <= x1; x++) {
      const uint64_t v = tb.GetValueXY(x, y);
      const int c = decodePackedCharLegacy(v).Character;
      row += v == cmSpace ? '.' : v == cmFilled ? '#' : c >= 32 && c < 127 ? static_cast<char>(c) : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

using Screen = std::vector<std::string>;

}  // namespace kestrodyn::types::testing
