// The loop stack's checked access and removal, and its save-state form.
#include "core/types/loop_stack.h"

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
  std::vector<uint64_t> words;
  words.reserve(1 + LoopState::kWords * states_.size());
  words.push_back(states_.size());
  for (const LoopState& s : states_) {
    const std::vector<uint64_t> state = s.MarshalBinary();
    words.insert(words.end(), state.begin(), state.end());
  }
  return words;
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
