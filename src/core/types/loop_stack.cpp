// The loop stack's checked access and removal, and its save-state form.
#include "core/types/loop_stack.h"

#include <algorithm>

namespace kestrodyn::types {

std::optional<LoopState> LoopStack::Get(int i) const {
  if (i < 0 || i >= Size()) return std::nullopt;
  return states_[i];
}

std::optional<LoopState> LoopStack::Remove(int i) {
  if (i < 0 || i >= Size()) return std::nullopt;
  LoopState s = std::move(states_[i]);
  states_.erase(states_.begin() + i);
  return s;
}

std::vector<uint64_t> LoopStack::MarshalBinary() const {
  std::vector<uint64_t> words(1 + LoopState::kWords * states_.size());
  MarshalInto(words);
  return words;
}

size_t LoopStack::MarshalInto(std::span<uint64_t> out) const {
  if (out.empty()) return 0;
  out[0] = states_.size();
  size_t n = 1;
  for (const LoopState& s : states_) {
    if (out.size() - n >= LoopState::kWords) {
      s.MarshalInto(out.subspan(n).first<LoopState::kWords>());
      n += LoopState::kWords;
      continue;
    }
    // The last state only in part.
    uint64_t words[LoopState::kWords];
    s.MarshalInto(words);
    const size_t part = out.size() - n;
    std::copy(words, words + part, out.begin() + static_cast<std::ptrdiff_t>(n));
    return n + part;
  }
  return n;
}

Error LoopStack::UnmarshalBinary(std::span<const uint64_t> words) {
  // The count comes from a save-state file: check it against the words there
  // are before multiplying.
  if (words.empty() || words[0] > (words.size() - 1) / LoopState::kWords) return Error("not enough data");
  std::vector<LoopState> states(words[0]);
  for (std::size_t i = 0; i < states.size(); i++) {
    if (Error err = states[i].UnmarshalBinary(words.subspan(1 + LoopState::kWords * i, LoopState::kWords))) return err;
  }
  states_ = std::move(states);
  return {};
}

}  // namespace kestrodyn::types
