// EQUALP.
#include "core/dialect/logo/standard_function_equalp.h"

#include "core/dialect/logo/values.h"

namespace kestrodyn::logo {

namespace {

// Words by their text byte for byte; lists item by item, so [a] and [b] differ. Lists nest at most
// kMaxListDepth deep, which bounds the recursion.
bool sameValue(const types::Token& a, const types::Token& b) {
  if (IsList(a) != IsList(b)) return false;
  if (!IsList(a)) return a.Content == b.Content;
  const size_t n = a.List ? a.List->Content.size() : 0;
  if (n != (b.List ? b.List->Content.size() : 0)) return false;
  for (size_t i = 0; i < n; i++)
    if (!sameValue(*a.List->Content[i], *b.List->Content[i])) return false;
  return true;
}

}  // namespace

Error StandardFunctionEQUALP::Report(types::TokenList& stack) {
  const types::TokenPtr b = stack.Pop();
  const types::TokenPtr a = stack.Pop();
  stack.Push(Truth(sameValue(*a, *b)));
  return {};
}

}  // namespace kestrodyn::logo
