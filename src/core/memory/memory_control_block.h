// MemoryControlBlock: a view joining runs of slot words into one run of offsets, through which objects that keep
// their state in slot memory read and write it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/memory/memory_action.h"
#include "core/memory/words.h"

namespace kestrodyn::memory {

class MemoryMap;

// A view that joins one or more runs of words into one run of relative
// offsets 0 to Size - 1. Objects that keep their state in slot memory read
// and write through one. Views share the memory map's storage (a ROM block's
// view is its own image), so copying a control block copies no words.
class MemoryControlBlock {
 public:
  MemoryControlBlock() = default;
  explicit MemoryControlBlock(MemoryMap* mm, bool useMM = false) : UseMM(useMM), mm(mm) {}

  // Appends a view whose first word has global index gstart. Only while the
  // block is being built.
  void Add(WordView view, int64_t gstart);

  MemoryMap* GetMM() const { return mm; }

  // The view and position of relative offset r; (-1, -1) when there is none.
  std::pair<int, int64_t> GetRef(int64_t r) const {
    if (r < 0 || r >= Size) return {-1, -1};
    // Views of one size a power of two (a text block's four pages) are found by a shift.
    if (viewShift_ >= 0) [[likely]]
      return {static_cast<int>(r >> viewShift_), r & ((int64_t{1} << viewShift_) - 1)};
    return WalkViews(r);
  }

  uint64_t Read(int64_t r) const {
    // Most blocks have one view; they need no walk.
    if (Data.size() == 1) [[likely]]
      return static_cast<uint64_t>(r) < Data[0].size() ? Load(Data[0][r]) : 0;
    return ReadJoined(r);
  }
  void Write(int64_t r, uint64_t v);
  // Runs of words, each as the Write of every word in turn: count words from offset r apart by stride set to v,
  // and n words copied from offset from to offset to, the lowest first. A run inside one view of plain words is
  // written straight through; any other goes word by word.
  void FillWords(int64_t r, int64_t count, int64_t stride, uint64_t v);
  void CopyWords(int64_t from, int64_t to, int64_t n);
  // Straight access to the block's words for one operation on its own task: word r is where Write would store
  // it, and storing it when changed is all Write would do. Offsets are not checked.
  struct PlainWords {
    const WordView* views = nullptr;
    int shift = 0;
    int64_t mask = 0;
    WordCell& operator[](int64_t r) const { return views[r >> shift].data()[r & mask]; }
    // Whether offsets r to last, both included, lie in one view, so their words lie side by side.
    bool OneRun(int64_t r, int64_t last) const { return r >> shift == last >> shift; }
  };
  // Fills w when that holds now: no machine path, no soft switch among the words, views found by a shift, and
  // nobody told of the slot's writes. It holds until one of those changes.
  bool Plain(PlainWords& w) const;
  // A copy of the words from start up to, not including, end.
  std::vector<uint64_t> ReadSlice(int64_t start, int64_t end) const;
  // The same into out, reusing its storage.
  void ReadSliceInto(int64_t start, int64_t end, std::vector<uint64_t>& out) const;

  // Types built on a control block supply their own.
  [[noreturn]] void ProcessEvent(const std::string& label, int address, MemoryAction action);

  std::vector<WordView> Data;
  std::vector<int64_t> GStart;
  int64_t Size = 0;
  // Writes pass through the machine path instead of storing directly.
  bool UseMM = false;

 private:
  uint64_t ReadJoined(int64_t r) const;
  std::pair<int, int64_t> WalkViews(int64_t r) const;
  // The view holding offsets r to last, both included, whose words may be stored straight: no machine path and no
  // soft switch among them; -1 when there is none.
  int PlainView(int64_t r, int64_t last) const;
  MemoryMap* mm = nullptr;
  // log2 of the size every view has; -1 when they differ or it is no power of two.
  int viewShift_ = -1;
  // The shift PlainWords finds views by (a lone view of any size takes one wider than any offset); -1 when the
  // views differ in size, lie in more than one slot or hold a soft switch.
  int plainShift_ = -1;
};

}  // namespace kestrodyn::memory
