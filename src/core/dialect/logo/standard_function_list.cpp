// LIST.
#include "core/dialect/logo/standard_function_list.h"

#include <algorithm>
#include <utility>

#include "core/dialect/logo/dialect_logo.h"
#include "core/dialect/logo/values.h"

namespace kestrodyn::logo {

Error StandardFunctionLIST::Report(types::TokenList& stack) {
  std::vector<types::TokenPtr> items;
  items.reserve(stack.Content.size());
  int deepest = 0;
  for (const types::TokenPtr& in : stack.Content) {
    if (IsList(*in)) {
      deepest = std::max(deepest, ListDepth(*in, kMaxListDepth));
      items.push_back(in);
    } else {
      items.push_back(types::NewToken(types::TokenType::WORD, in->Content));
    }
  }
  // The only reporter that nests lists deeper: past the reader's bound, freeing such a list would recurse too deep.
  if (deepest >= kMaxListDepth) return Error("LIST TOO DEEP");
  stack.Clear();
  stack.Push(NewList(std::move(items)));
  return {};
}

}  // namespace kestrodyn::logo
