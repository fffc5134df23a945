// LoopState: one active FOR loop (variable, step, bounds, where each turn starts) and its save-state form.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/error.h"
#include "core/types/algorithm.h"
#include "core/types/code_ref.h"

namespace kestrodyn::types {

// One active FOR loop.
struct LoopState {
  double Step = 0, Start = 0, Finish = 0;
  std::string VarName;
  Algorithm Code;  // the program the loop runs in
  CodeRef Entry;   // where each turn of the loop starts

  static constexpr std::size_t kWords = 9;

  // The save-state form: the name in four words, the three values in single
  // precision, and the entry's line and statement.
  std::vector<uint64_t> MarshalBinary() const;
  // The same words into out, with no allocation.
  void MarshalInto(std::span<uint64_t, kWords> out) const;
  // The program and the entry's token and sub-index are not carried: they
  // come back empty.
  Error UnmarshalBinary(std::span<const uint64_t> words);
};

}  // namespace kestrodyn::types
