// LAST; the empty list gives the empty UNKNOWN token, the empty word the empty word.
#include "core/dialect/logo/standard_function_last.h"

#include "core/dialect/logo/values.h"

namespace kestrodyn::logo {

Error StandardFunctionLAST::Report(types::TokenList& stack) {
  const types::TokenPtr x = stack.Pop();
  if (IsList(*x)) {
    stack.Push(x->List ? x->List->RPeek() : EmptyResult());
  } else {
    stack.Push(NewWord(x->Content.substr(LastRuneStart(x->Content))));
  }
  return {};
}

}  // namespace kestrodyn::logo
