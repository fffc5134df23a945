// SUM.
#include "core/dialect/logo/standard_function_sum.h"

#include "core/dialect/logo/values.h"

namespace kestrodyn::logo {

// Pops b before a, since the last input is on top, and pushes the sum as a number word.
Error StandardFunctionSUM::Report(types::TokenList& stack) {
  const double b = stack.Pop()->AsExtended();
  const double a = stack.Pop()->AsExtended();
  stack.Push(NumberWord(a + b));
  return {};
}

}  // namespace kestrodyn::logo
