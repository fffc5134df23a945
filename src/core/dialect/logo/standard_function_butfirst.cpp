// BUTFIRST and BF; the empty word or list gives the empty word.
#include "core/dialect/logo/standard_function_butfirst.h"

#include "core/dialect/logo/values.h"

namespace kestrodyn::logo {

Error StandardFunctionBUTFIRST::Report(types::TokenList& stack) {
  const types::TokenPtr x = stack.Pop();
  if (IsList(*x)) {
    const int n = x->List ? x->List->Size() : 0;
    stack.Push(n > 0 ? x->SubListAsToken(1, n) : NewWord(""));
  } else {
    stack.Push(NewWord(x->Content.empty() ? "" : x->Content.substr(RuneEnd(x->Content, 0))));
  }
  return {};
}

}  // namespace kestrodyn::logo
