// UPPERCASE.
#include "core/dialect/logo/standard_function_uppercase.h"

#include "core/dialect/logo/values.h"

namespace kestrodyn::logo {

// Pops one value and pushes its text as mapped by MapCase, where true selects upper case; a list
// skips the mapping.
Error StandardFunctionUPPERCASE::Report(types::TokenList& stack) {
  const types::TokenPtr x = stack.Pop();
  stack.Push(NewWord(IsList(*x) ? std::string() : MapCase(x->Content, true)));
  return {};
}

}  // namespace kestrodyn::logo
