// ROUND.
#include "core/dialect/logo/standard_function_round.h"

#include <cmath>
#include <cstdint>

#include "core/dialect/logo/values.h"

namespace kestrodyn::logo {

Error StandardFunctionROUND::Report(types::TokenList& stack) {
  const double x = stack.Pop()->AsFloat();
  const double r = x >= 0 ? std::floor(x + 0.5) : -std::floor(-x + 0.5);
  // Beyond the 64-bit integers (and for the special values) the rounded number keeps the reporters' real form.
  if (r >= -0x1p63 && r < 0x1p63) {
    stack.Push(IntegerWord(static_cast<int64_t>(r)));
  } else {
    stack.Push(NumberWord(r));
  }
  return {};
}

}  // namespace kestrodyn::logo
