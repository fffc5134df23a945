// EQUALP.
#include "core/dialect/logo/standard_function_equalp.h"

#include "core/dialect/logo/values.h"

namespace kestrodyn::logo {

// Pops two values and pushes whether SameValue holds; the second input lies on top, so b comes off
// first.
Error StandardFunctionEQUALP::Report(types::TokenList& stack) {
  const types::TokenPtr b = stack.Pop();
  const types::TokenPtr a = stack.Pop();
  stack.Push(Truth(SameValue(*a, *b)));
  return {};
}

}  // namespace kestrodyn::logo
