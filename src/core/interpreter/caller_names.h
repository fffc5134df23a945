// Where each data name is bound among the callers' frames, so that reading a name deep in a recursion costs the
// same as at the top instead of a look into every frame below.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/interfaces/call_stack.h"
#include "core/interfaces/stack_entry.h"
#include "core/types/token.h"

namespace kestrodyn::interpreter {

// Follows the call stack lazily: each look first drops the frames popped since the last and indexes those pushed,
// so whoever pushes, pops or replaces the stack needs to tell it nothing. A frame's names are taken when it is
// first seen on the stack; they do not change while it is there, as only the running frame's names are written.
class CallerNames {
 public:
  // The value the innermost caller frame holding name (lower case) gives, the bottom frame looked in last, as a
  // walk from the top down would find it: a name held with no value is passed over.
  types::TokenPtr Find(const interfaces::CallStack& stack, const std::string& name);
  // Whether any caller frame holds name, with or without a value.
  bool Holds(const interfaces::CallStack& stack, const std::string& name);

 private:
  using Levels = std::vector<int>;
  using Binding = std::unordered_map<std::string, Levels>::value_type;
  struct Frame {
    // Compared by owner, so an entry freed and another made at its address is never taken for it.
    std::weak_ptr<interfaces::StackEntry> entry;
    std::vector<Binding*> bound;  // the names this frame's level was added to
  };
  void sync(const interfaces::CallStack& stack);
  void popFrame();

  const interfaces::CallStack* stack_ = nullptr;
  std::vector<Frame> frames_;
  // For each name, the levels above the bottom whose frame holds it, innermost last.
  std::unordered_map<std::string, Levels> where_;
};

}  // namespace kestrodyn::interpreter
