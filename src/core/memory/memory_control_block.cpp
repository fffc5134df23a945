// A control block's joined runs of words: relative offsets found in their run, read, written and sliced.
#include "core/memory/memory_control_block.h"

#include <bit>

#include "base/panic.h"
#include "core/memory/memory_map.h"

namespace kestrodyn::memory {

// Joins runs of words into one range of offsets and reads, writes, fills, copies and slices across
// them. Add appends a view and works out viewShift_, by which GetRef finds a view without a walk,
// and plainShift_, which says whether Plain may hand out the raw words. Write is the reference for
// every store: it drops unchanged values, takes the machine path under UseMM and logs the change.
// FillWords and CopyWords shortcut it only where PlainView finds one run that gives the same
// result.
void MemoryControlBlock::Add(WordView view, int64_t gstart) {
  Data.push_back(view);
  GStart.push_back(gstart);
  Size += static_cast<int64_t>(view.size());
  const size_t n = Data[0].size();
  // A power of two shares no bit with the number below it. Four views of 256 words give a shift of
  // 8, so offset 0x305 is word 5 of view 3.
  bool uniform = n > 0 && (n & (n - 1)) == 0;
  for (const WordView& d : Data) uniform = uniform && d.size() == n;
  viewShift_ = uniform ? std::countr_zero(n) : -1;
  bool plain = Data.size() == 1 || viewShift_ >= 0;
  for (size_t i = 0; i < Data.size() && plain; i++) {
    const int64_t g = GStart[i], last = g + static_cast<int64_t>(Data[i].size()) - 1;
    // Bits 20 and up of a global index are the slot. Plain asks about the writes of GStart[0]'s
    // slot alone, so every view has to lie in it from first word to last.
    plain = !Data[i].empty() && g >> 20 == GStart[0] >> 20 && last >> 20 == g >> 20 && !TouchesIOPage(g, last);
  }
  // Shifting a valid offset right by 62 gives view 0, and the mask of 62 ones keeps the whole
  // offset as the position.
  plainShift_ = !plain ? -1 : Data.size() == 1 ? 62 : viewShift_;
}

namespace {

// Plain's words when a write may have someone to tell: none when a view's writes do. Out of Plain's way, which
// calls it last.
[[gnu::noinline]] bool PlainTold(const MemoryControlBlock& b, const MemoryMap& mm, MemoryControlBlock::PlainWords& w,
                                 int shift) {
  // The slot has someone to tell, but perhaps not about these words, so each view is asked for its
  // own range.
  for (size_t i = 0; i < b.Data.size(); i++)
    if (mm.TellsWrites(b.GStart[i], static_cast<int64_t>(b.Data[i].size()))) return false;
  w = {b.Data.data(), shift, (int64_t{1} << shift) - 1};
  return true;
}

}  // namespace

bool MemoryControlBlock::Plain(PlainWords& w) const {
  if (plainShift_ < 0 || UseMM || mm == nullptr) return false;
  // The views all lie in one slot.
  if (mm->WritesTold(GStart[0])) [[unlikely]]
    return PlainTold(*this, *mm, w, plainShift_);
  w = {Data.data(), plainShift_, (int64_t{1} << plainShift_) - 1};
  return true;
}

std::pair<int, int64_t> MemoryControlBlock::WalkViews(int64_t r) const {
  for (size_t i = 0; i < Data.size(); i++) {
    const int64_t n = static_cast<int64_t>(Data[i].size());
    // With views of 100 and 50 words, offset 120 passes the first, leaves r at 20 and gives {1,
    // 20}.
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
    // The global index is split into slot and address: a view starting at 0x200400 with k = 5
    // writes slot 2, address 0x405.
    mm->WriteInterpreterMemory(static_cast<int>(GStart[i] >> 20), static_cast<int>((GStart[i] & 0xFFFFF) + k), v);
    return;
  }
  Store(Data[i][k], v);
  mm->LogMCBWrite(g, v, old);
}

int MemoryControlBlock::PlainView(int64_t r, int64_t last) const {
  if (UseMM || r < 0 || last < r || last >= Size) return -1;
  auto [i, k] = GetRef(r);
  // The run must end in the view it starts in, since callers step through it by pointer.
  if (i < 0 || k + (last - r) >= static_cast<int64_t>(Data[i].size())) return -1;
  const int64_t g = GStart[i] + k;
  // Soft switches act on every write, the same value again included.
  return TouchesIOPage(g, g + (last - r)) ? -1 : i;
}

void MemoryControlBlock::FillWords(int64_t r, int64_t count, int64_t stride, uint64_t v) {
  if (count <= 0) return;
  // A zero or negative stride goes word by word, because the last word would not be the highest
  // offset.
  const int i = stride > 0 ? PlainView(r, r + (count - 1) * stride) : -1;
  if (i < 0) {
    for (int64_t n = 0; n < count; n++) Write(r + n * stride, v);
    return;
  }
  const int64_t k0 = GetRef(r).second;
  WordCell* w = Data[i].data() + k0;
  const int64_t g = GStart[i] + k0;
  // The span runs from the first word to the last, gaps included: 3 words at stride 4 cover 9.
  if (!mm->TellsWrites(g, (count - 1) * stride + 1)) {
    for (int64_t n = 0, at = 0; n < count; n++, at += stride) Store(w[at], v);
    return;
  }
  for (int64_t n = 0, at = 0; n < count; n++, at += stride) {
    const uint64_t old = Load(w[at]);
    if (old == v) continue;
    Store(w[at], v);
    mm->LogMCBWrite(g + at, v, old);
  }
}

void MemoryControlBlock::CopyWords(int64_t from, int64_t to, int64_t n) {
  if (n <= 0) return;
  const int si = PlainView(from, from + n - 1), di = si < 0 ? -1 : PlainView(to, to + n - 1);
  if (di < 0) {
    // Rising order matters when the ranges overlap: copying 3 words from 0 to 1 spreads word 0
    // over words 1 to 3. A source offset out of range reads as 0, and a target out of range is
    // dropped.
    for (int64_t k = 0; k < n; k++) Write(to + k, Read(from + k));
    return;
  }
  const WordCell* src = Data[si].data() + GetRef(from).second;
  const int64_t dk = GetRef(to).second;
  WordCell* dst = Data[di].data() + dk;
  const int64_t g = GStart[di] + dk;
  if (!mm->TellsWrites(g, n)) {
    CopyCells(src, dst, n);
    return;
  }
  for (int64_t k = 0; k < n; k++) {
    const uint64_t v = Load(src[k]), old = Load(dst[k]);
    if (v == old) continue;
    Store(dst[k], v);
    mm->LogMCBWrite(g + k, v, old);
  }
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
  // An end past the block is cut, not refused: with Size 1024, a slice from 1000 to 2000 gives 24
  // words. A start at or past Size gives none.
  const int64_t last = end - 1 < Size - 1 ? end - 1 : Size - 1;
  auto [vi, vk] = GetRef(start);
  auto [li, lk] = GetRef(last);
  if (vi < 0 || li < 0) return;
  out.reserve(static_cast<size_t>(last - start + 1));
  for (int i = vi; i <= li; i++) {
    // Only the first and last views are taken in part; those between are copied whole.
    const int64_t from = i == vi ? vk : 0;
    const int64_t to = i == li ? lk : static_cast<int64_t>(Data[i].size()) - 1;
    for (int64_t k = from; k <= to; k++) out.push_back(Load(Data[i][k]));
  }
}

void MemoryControlBlock::ProcessEvent(const std::string&, int, MemoryAction) {
  throw Panic("this should be overridden");
}

}  // namespace kestrodyn::memory
