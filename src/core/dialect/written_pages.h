// WrittenPages: a run of words a dialect writes into its slot's memory again and again (a program's image after
// each stored line), kept with the watch of each page it went to, so that a page whose words are those it already
// holds is left alone.
//
//   WrittenPages pages;
//   pages.Write(ent, start, image, end);   // every page written, then watched
//   pages.Write(ent, start, image2, end2); // only the pages whose words differ, or that anything wrote since
//
// After each Write the memory is what ent.SetMemoryWords(addr, words) and ent.SetMemory(addr - 1, under) leave
// (both images keep a word in the cell under them): a page is skipped only when the
// words for it are those the last Write stored there, the slot's pages map as they did then, and no write of any
// kind (a POKE, the processor, a thaw) has reached the page since. Slots whose writes are logged are always
// written whole, so the log sees what it saw before. It belongs to one task, like the dialect that holds it.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace kestrodyn::interfaces {
class Interpretable;
}
namespace kestrodyn::memory {
class MemoryMap;
class MemoryManagementUnit;
}  // namespace kestrodyn::memory

namespace kestrodyn::dialect {

class WrittenPages {
 public:
  void Write(interfaces::Interpretable& ent, int64_t addr, std::span<const uint64_t> words, uint64_t under);

 private:
  struct Watch {
    const std::atomic<uint32_t>* stampCell = nullptr;
    uint32_t stamp = 0;
  };

  // Where and through what the last Write went, and the cells it left from lo_ to hi_ (the cell under the words
  // first), by address.
  const memory::MemoryMap* map_ = nullptr;
  const memory::MemoryManagementUnit* unit_ = nullptr;
  uint32_t layout_ = 0;
  int slot_ = -1;
  int64_t lo_ = 0, hi_ = 0;
  std::unique_ptr<uint64_t[]> cells_;
  std::array<Watch, 256> watches_{};
  std::vector<int> written_;
};

}  // namespace kestrodyn::dialect
