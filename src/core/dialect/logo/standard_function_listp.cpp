// LISTP.
#include "core/dialect/logo/standard_function_listp.h"

#include "core/dialect/logo/values.h"

namespace kestrodyn::logo {

// Replaces the top value with the truth word for whether it is a list.
Error StandardFunctionLISTP::Report(types::TokenList& stack) {
  stack.Push(Truth(IsList(*stack.Pop())));
  return {};
}

}  // namespace kestrodyn::logo
