// FIRST; the empty word or list gives the empty word.
#include "core/dialect/logo/standard_function_first.h"

#include "core/dialect/logo/values.h"

namespace kestrodyn::logo {

Error StandardFunctionFIRST::Report(types::TokenList& stack) {
  const types::TokenPtr x = stack.Pop();
  if (IsList(*x)) {
    stack.Push(x->List && x->List->Size() > 0 ? x->List->Content.front() : NewWord(""));
  } else {
    stack.Push(NewWord(x->Content.empty() ? "" : x->Content.substr(0, RuneEnd(x->Content, 0))));
  }
  return {};
}

}  // namespace kestrodyn::logo
