// MID$.
#include "core/dialect/applesoft/standard_function_mid_dollar.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/dialect/applesoft/function_values.h"
#include "runestring/rune_string.h"

namespace kestrodyn::applesoft {

Error StandardFunctionMIDDollar::Apply(std::span<const dialect::Value> args, dialect::Value& out) {
  // Far beyond any text's length, and small enough that p + c cannot overflow.
  constexpr int64_t kFar = int64_t{1} << 40;
  size_t n = args.size();
  int64_t c = n == 3 ? std::clamp(IntegerOf(args[--n]), -kFar, kFar) : -1;
  const int64_t p = std::clamp(IntegerOf(args[--n]), -kFar, kFar);
  std::string scratch;
  const std::string& s = args[--n].ContentRef(scratch);
  if (c == -1) c = LengthOf(s) - p + 1;
  SliceInto(s, p, p + c - 1, out);
  return {};
}

}  // namespace kestrodyn::applesoft
