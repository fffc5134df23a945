// REMAINDER.
#include "core/dialect/logo/standard_function_remainder.h"

#include <cstdint>

namespace kestrodyn::logo {

Error StandardFunctionREMAINDER::Report(types::TokenList& stack) {
  const int64_t b = IntegerOf(*stack.Pop());
  const int64_t a = IntegerOf(*stack.Pop());
  if (b == 0) return Error("DIVIDE BY ZERO ERROR");
  // INT64_MIN % -1 traps; every remainder by -1 is 0.
  stack.Push(IntegerWord(b == -1 ? 0 : a % b));
  return {};
}

}  // namespace kestrodyn::logo
