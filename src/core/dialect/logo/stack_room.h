// Room on the native stack for nesting that recurses there: a user reporter's value is needed in the middle of an
// expression, so each nested call runs its body inside the caller's evaluation, a few kilobytes a level (far more in
// sanitizer builds). When the stack in use runs low, the nesting goes on on a large stack of its own, on the same
// thread: one task, one level at a time, every thread-local setting still in force.
//
//   Error err = WithStackRoom([&] { return RunUserReporter(ent, proc, name, inputs, value); });
#pragma once

#include <cstddef>
#include <functional>

#include "base/error.h"

namespace kestrodyn::logo {

// Kept free below every level: more than the deepest native nesting one level can reach before the next check.
inline constexpr size_t kStackMargin = size_t{1} << 20;

// Bytes left on the stack this code runs on, below the caller's frame.
size_t StackLeft();
// Whether the next level must go on a fresh stack: this one is low, or (under ThreadSanitizer, whose record of
// calls has a fixed length per stack) it holds as many levels as it may.
bool NeedsFreshStack();

// One level of nesting on the current stack, counted while it lasts.
class StackLevel {
 public:
  StackLevel();
  ~StackLevel();
  StackLevel(const StackLevel&) = delete;
  StackLevel& operator=(const StackLevel&) = delete;
};

// Runs fn on a fresh stack on this thread and gives back its error; an exception thrown inside is thrown again
// here. "OUT OF SPACE" when no stack could be had.
Error OnFreshStack(const std::function<Error()>& fn);

template <class F>
Error WithStackRoom(F&& fn) {
  if (NeedsFreshStack()) return OnFreshStack(std::function<Error()>(std::ref(fn)));
  StackLevel level;
  return fn();
}

}  // namespace kestrodyn::logo
