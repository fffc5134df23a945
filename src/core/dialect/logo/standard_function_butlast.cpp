// BUTLAST and BL; the empty word or list gives the empty word.
#include "core/dialect/logo/standard_function_butlast.h"

#include "core/dialect/logo/values.h"

namespace kestrodyn::logo {

Error StandardFunctionBUTLAST::Report(types::TokenList& stack) {
  const types::TokenPtr x = stack.Pop();
  if (IsList(*x)) {
    const int n = x->List ? x->List->Size() : 0;
    stack.Push(n > 0 ? x->SubListAsToken(0, n - 1) : NewWord(""));
  } else {
    stack.Push(NewWord(x->Content.substr(0, LastRuneStart(x->Content))));
  }
  return {};
}

}  // namespace kestrodyn::logo
