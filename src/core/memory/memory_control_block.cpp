// A control block's joined runs of words: relative offsets found in their run, read, written and sliced.
#include "core/memory/memory_control_block.h"

#include "base/panic.h"
#include "core/memory/memory_map.h"

namespace kestrodyn::memory {

void MemoryControlBlock::Add(WordView view, int64_t gstart) {
  Data.push_back(view);
  GStart.push_back(gstart);
  Size += static_cast<int64_t>(view.size());
}

std::pair<int, int64_t> MemoryControlBlock::GetRef(int64_t r) const {
  if (r < 0 || r >= Size) return {-1, -1};
  for (size_t i = 0; i < Data.size(); i++) {
    const int64_t n = static_cast<int64_t>(Data[i].size());
    if (r < n) return {static_cast<int>(i), r};
    r -= n;
  }
  return {-1, -1};
}

uint64_t MemoryControlBlock::ReadJoined(int64_t r) const {
  auto [i, k] = GetRef(r);
  if (i < 0) return 0;
  return Load(Data[i][k]);
}

void MemoryControlBlock::Write(int64_t r, uint64_t v) {
  auto [i, k] = Data.size() == 1 ? std::pair<int, int64_t>(r >= 0 && r < Size ? 0 : -1, r) : GetRef(r);
  if (i < 0) return;
  const uint64_t old = Load(Data[i][k]);
  const int64_t g = GStart[i] + k;
  if (v == old && !InIOPage(g)) return;
  if (UseMM) {
    mm->WriteInterpreterMemory(static_cast<int>(GStart[i] >> 20), static_cast<int>((GStart[i] & 0xFFFFF) + k), v);
    return;
  }
  Store(Data[i][k], v);
  mm->LogMCBWrite(g, v, old);
}

std::vector<uint64_t> MemoryControlBlock::ReadSlice(int64_t start, int64_t end) const {
  std::vector<uint64_t> out;
  ReadSliceInto(start, end, out);
  return out;
}

void MemoryControlBlock::ReadSliceInto(int64_t start, int64_t end, std::vector<uint64_t>& out) const {
  if (start < 0 || end < start) throw Panic("slice bounds out of range");
  out.clear();
  if (end == start) return;
  const int64_t last = end - 1 < Size - 1 ? end - 1 : Size - 1;
  auto [vi, vk] = GetRef(start);
  auto [li, lk] = GetRef(last);
  if (vi < 0 || li < 0) return;
  out.reserve(static_cast<size_t>(last - start + 1));
  for (int i = vi; i <= li; i++) {
    const int64_t from = i == vi ? vk : 0;
    const int64_t to = i == li ? lk : static_cast<int64_t>(Data[i].size()) - 1;
    for (int64_t k = from; k <= to; k++) out.push_back(Load(Data[i][k]));
  }
}

void MemoryControlBlock::ProcessEvent(const std::string&, int, MemoryAction) {
  throw Panic("this should be overridden");
}

}  // namespace kestrodyn::memory
