// INTQUOTIENT.
#include "core/dialect/logo/standard_function_intquotient.h"

#include <cstdint>

namespace kestrodyn::logo {

Error StandardFunctionINTQUOTIENT::Report(types::TokenList& stack) {
  const int64_t b = IntegerOf(*stack.Pop());
  const int64_t a = IntegerOf(*stack.Pop());
  if (b == 0) return Error("DIVIDE BY ZERO ERROR");
  // The one quotient past the range (the floors saturate there) saturates too, rather than trap.
  stack.Push(IntegerWord(b == -1 ? (a == INT64_MIN ? INT64_MAX : -a) : a / b));
  return {};
}

}  // namespace kestrodyn::logo
