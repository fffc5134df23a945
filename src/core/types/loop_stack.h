// LoopStack: an interpreter's active FOR loops, innermost last, with their save-state form.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "base/error.h"
#include "core/types/loop_state.h"

namespace kestrodyn::types {

// The active loops, innermost last.
class LoopStack {
 public:
  void Add(const LoopState& s) { states_.push_back(s); }
  void Add(LoopState&& s) { states_.push_back(std::move(s)); }
  // A copy; none outside 0..Size-1.
  std::optional<LoopState> Get(int i) const;
  // The state itself, valid until the stack changes; none outside 0..Size-1.
  const LoopState* At(int i) const { return i < 0 || i >= Size() ? nullptr : &states_[static_cast<size_t>(i)]; }
  // None, and no change, outside 0..Size-1.
  std::optional<LoopState> Remove(int i);
  int Size() const { return static_cast<int>(states_.size()); }
  void Clear() { states_.clear(); }

  // The count, then every state's nine words, bottom first. Encoding cannot
  // fail.
  std::vector<uint64_t> MarshalBinary() const;
  // As many of those words as out holds, from the first, with no allocation; how many were written.
  size_t MarshalInto(std::span<uint64_t> out) const;
  // Words too few for the count they give leave the stack as it was.
  Error UnmarshalBinary(std::span<const uint64_t> words);

 private:
  std::vector<LoopState> states_;
};

}  // namespace kestrodyn::types
