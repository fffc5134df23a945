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
  std::pair<int, int64_t> GetRef(int64_t r) const;

  uint64_t Read(int64_t r) const {
    // Most blocks have one view; they need no walk.
    if (Data.size() == 1) [[likely]]
      return static_cast<uint64_t>(r) < Data[0].size() ? Load(Data[0][r]) : 0;
    return ReadJoined(r);
  }
  void Write(int64_t r, uint64_t v);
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
  MemoryMap* mm = nullptr;
};

}  // namespace kestrodyn::memory
