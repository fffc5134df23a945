// SENTENCE and SE.
#include "core/dialect/logo/standard_function_sentence.h"

#include <utility>

#include "core/dialect/logo/values.h"

namespace kestrodyn::logo {

// Opens list inputs by one level and replaces the whole stack with the joined list: the inputs a
// and [b [c d]] give the three items a, b and [c d].
Error StandardFunctionSENTENCE::Report(types::TokenList& stack) {
  size_t n = 0;
  for (const types::TokenPtr& in : stack.Content) n += IsList(*in) ? (in->List ? in->List->Content.size() : 0) : 1;
  // Counting first lets a result that is too long fail before anything is built or the stack is
  // changed.
  if (n > kMaxListItems) return Error("LIST TOO LONG");
  std::vector<types::TokenPtr> items;
  items.reserve(n);
  for (const types::TokenPtr& in : stack.Content) {
    if (!IsList(*in)) {
      items.push_back(types::NewToken(types::TokenType::WORD, in->Content));
    } else if (in->List) {
      items.insert(items.end(), in->List->Content.begin(), in->List->Content.end());
    }
  }
  stack.Clear();
  stack.Push(NewList(std::move(items)));
  return {};
}

}  // namespace kestrodyn::logo
