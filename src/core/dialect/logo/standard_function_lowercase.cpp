// LOWERCASE.
#include "core/dialect/logo/standard_function_lowercase.h"

#include "core/dialect/logo/values.h"

namespace kestrodyn::logo {

// Pops one value and pushes its text as mapped by MapCase, where false selects lower case; a list
// skips the mapping.
Error StandardFunctionLOWERCASE::Report(types::TokenList& stack) {
  const types::TokenPtr x = stack.Pop();
  stack.Push(NewWord(IsList(*x) ? std::string() : MapCase(x->Content, false)));
  return {};
}

}  // namespace kestrodyn::logo
