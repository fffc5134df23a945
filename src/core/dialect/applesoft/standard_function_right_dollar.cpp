// RIGHT$.
#include "core/dialect/applesoft/standard_function_right_dollar.h"

#include <cstdint>
#include <string>

#include "core/dialect/applesoft/function_values.h"
#include "runestring/rune_string.h"

namespace kestrodyn::applesoft {

Error StandardFunctionRIGHTDollar::Apply(std::span<const dialect::Value> args, dialect::Value& out) {
  size_t k = args.size();
  const int64_t n = IntegerOf(args[--k]);
  const std::string s = TextOf(args[--k]);
  const int64_t length = LengthOf(s);
  out = n <= 0 ? Slice(s, 1, 0) : Slice(s, n >= length ? 1 : length - n + 1, length);
  return {};
}

}  // namespace kestrodyn::applesoft
