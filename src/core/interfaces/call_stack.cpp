// The call stack's pop and index checks, and its save-state form: a count, then each frame's eight words.
#include "core/interfaces/call_stack.h"

#include "base/panic.h"

namespace kestrodyn::interfaces {

Result<std::shared_ptr<StackEntry>> CallStack::Pop() {
  if (Content.empty()) return Error("Nothing on stack");
  std::shared_ptr<StackEntry> e = std::move(Content.back());
  Content.pop_back();
  return e;
}

const std::shared_ptr<StackEntry>& CallStack::Get(int i) const {
  if (i < 0 || i >= Size()) throw Panic("call stack index out of range");
  return Content[i];
}

std::vector<uint64_t> CallStack::MarshalBinary() const {
  std::vector<uint64_t> words;
  words.reserve(1 + StackEntry::kWords * Content.size());
  words.push_back(Content.size());
  for (const auto& e : Content) {
    const std::vector<uint64_t> entry = e->MarshalBinary();
    words.insert(words.end(), entry.begin(), entry.end());
  }
  return words;
}

Error CallStack::UnmarshalBinary(std::span<const uint64_t> words) {
  // The count comes from a save-state file: check it against the words there
  // are before multiplying.
  if (words.empty() || words[0] > (words.size() - 1) / StackEntry::kWords) return Error("not enough data");
  std::vector<std::shared_ptr<StackEntry>> entries;
  entries.reserve(words[0]);
  for (std::size_t i = 0; i < words[0]; i++) {
    auto e = std::make_shared<StackEntry>();
    if (Error err = e->UnmarshalBinary(words.subspan(1 + StackEntry::kWords * i, StackEntry::kWords))) return err;
    entries.push_back(std::move(e));
  }
  Content = std::move(entries);
  return {};
}

}  // namespace kestrodyn::interfaces
