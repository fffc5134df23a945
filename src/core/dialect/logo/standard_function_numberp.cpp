// NUMBERP.
#include "core/dialect/logo/standard_function_numberp.h"

#include "core/dialect/logo/values.h"

namespace kestrodyn::logo {

// Pops the value and pushes the answer of its own IsNumeric as a truth word.
Error StandardFunctionNUMBERP::Report(types::TokenList& stack) {
  const types::TokenPtr x = stack.Pop();
  stack.Push(Truth(x->IsNumeric()));
  return {};
}

}  // namespace kestrodyn::logo
