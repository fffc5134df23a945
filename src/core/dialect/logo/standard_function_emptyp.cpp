// EMPTYP.
#include "core/dialect/logo/standard_function_emptyp.h"

#include "core/dialect/logo/values.h"

namespace kestrodyn::logo {

// Pops one value and pushes a truth word; a list token with a null List counts as empty.
Error StandardFunctionEMPTYP::Report(types::TokenList& stack) {
  const types::TokenPtr x = stack.Pop();
  stack.Push(Truth(IsList(*x) ? !x->List || x->List->Size() == 0 : x->Content.empty()));
  return {};
}

}  // namespace kestrodyn::logo
