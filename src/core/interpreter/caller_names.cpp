// The index of names bound in the callers' frames, kept in step with the call stack at each look.
#include "core/interpreter/caller_names.h"

#include <algorithm>

namespace kestrodyn::interpreter {

namespace {

bool sameEntry(const std::weak_ptr<interfaces::StackEntry>& held, const std::shared_ptr<interfaces::StackEntry>& e) {
  return !held.owner_before(e) && !e.owner_before(held);
}

const types::TokenMap* namesAt(const interfaces::CallStack& stack, int level) {
  return stack.Content[static_cast<size_t>(level)] ? stack.Content[static_cast<size_t>(level)]->DataMap.get() : nullptr;
}

}  // namespace

void CallerNames::popFrame() {
  const int level = static_cast<int>(frames_.size()) - 1;
  for (Binding* b : frames_.back().bound) {
    if (!b->second.empty() && b->second.back() == level) b->second.pop_back();
    if (b->second.empty()) where_.erase(where_.find(b->first));
  }
  frames_.pop_back();
}

void CallerNames::sync(const interfaces::CallStack& stack) {
  if (stack_ != &stack) {
    frames_.clear();
    where_.clear();
    stack_ = &stack;
  }
  // Frames are pushed and popped at the top only: below the highest frame still in place, all are.
  size_t keep = std::min(frames_.size(), stack.Content.size());
  while (keep > 0 && !sameEntry(frames_[keep - 1].entry, stack.Content[keep - 1])) keep--;
  while (frames_.size() > keep) popFrame();
  for (size_t level = frames_.size(); level < stack.Content.size(); level++) {
    Frame& f = frames_.emplace_back();
    f.entry = stack.Content[level];
    // The bottom frame is looked in last anyway: indexing it would cost every call from the top its every name.
    const types::TokenMap* names = level > 0 ? namesAt(stack, static_cast<int>(level)) : nullptr;
    if (!names) continue;
    f.bound.reserve(names->Content.size());
    for (const auto& [name, value] : names->Content) {
      auto& b = *where_.try_emplace(name).first;
      b.second.push_back(static_cast<int>(level));
      f.bound.push_back(&b);
    }
  }
}

types::TokenPtr CallerNames::Find(const interfaces::CallStack& stack, const std::string& name) {
  sync(stack);
  if (auto it = where_.find(name); it != where_.end())
    for (auto level = it->second.rbegin(); level != it->second.rend(); ++level)
      if (const types::TokenMap* m = namesAt(stack, *level))
        if (auto t = m->Get(name)) return t;
  if (stack.Size() == 0) return nullptr;
  const types::TokenMap* bottom = namesAt(stack, 0);
  return bottom ? bottom->Get(name) : nullptr;
}

bool CallerNames::Holds(const interfaces::CallStack& stack, const std::string& name) {
  sync(stack);
  if (where_.contains(name)) return true;
  const types::TokenMap* bottom = stack.Size() > 0 ? namesAt(stack, 0) : nullptr;
  return bottom && bottom->Contains(name);
}

}  // namespace kestrodyn::interpreter
