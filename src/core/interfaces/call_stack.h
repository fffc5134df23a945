// CallStack: an interpreter's saved call frames, top last, with the save-state form they travel in.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/error.h"
#include "core/interfaces/stack_entry.h"

namespace kestrodyn::interfaces {

// Saved call frames, top last.
class CallStack {
 public:
  std::vector<std::shared_ptr<StackEntry>> Content;

  void Push(std::shared_ptr<StackEntry> e) { Content.push_back(std::move(e)); }
  // The top entry, removed; "Nothing on stack" when empty.
  Result<std::shared_ptr<StackEntry>> Pop();
  // From the bottom; 0 <= i < Size.
  const std::shared_ptr<StackEntry>& Get(int i) const;
  int Size() const { return static_cast<int>(Content.size()); }
  void Clear() { Content.clear(); }

  // The count, then every entry's eight words, bottom first. Encoding cannot
  // fail.
  std::vector<uint64_t> MarshalBinary() const;
  // Words too few for the count they give leave the stack as it was.
  Error UnmarshalBinary(std::span<const uint64_t> words);
};

}  // namespace kestrodyn::interfaces
