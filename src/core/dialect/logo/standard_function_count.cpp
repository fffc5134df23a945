// COUNT.
#include "core/dialect/logo/standard_function_count.h"

#include "core/dialect/logo/values.h"

namespace kestrodyn::logo {

// Replaces the popped value by its count: elements for a list, characters rather than bytes for a
// word.
Error StandardFunctionCOUNT::Report(types::TokenList& stack) {
  const types::TokenPtr x = stack.Pop();
  stack.Push(IntegerWord(IsList(*x) ? (x->List ? x->List->Size() : 0) : RuneCount(x->Content)));
  return {};
}

}  // namespace kestrodyn::logo
