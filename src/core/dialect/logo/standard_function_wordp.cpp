// WORDP.
#include "core/dialect/logo/standard_function_wordp.h"

#include "core/dialect/logo/values.h"

namespace kestrodyn::logo {

// Pops the input before pushing, so the answer takes its place on the stack.
Error StandardFunctionWORDP::Report(types::TokenList& stack) {
  stack.Push(Truth(!IsList(*stack.Pop())));
  return {};
}

}  // namespace kestrodyn::logo
