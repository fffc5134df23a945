// LEFT$.
#include "core/dialect/applesoft/standard_function_left_dollar.h"

#include <cstdint>

#include "core/dialect/applesoft/function_values.h"

namespace kestrodyn::applesoft {

// Reads the arguments from the end, count before text, and slices positions 1 to n inclusive: 3 of
// "HELLO" gives "HEL".
Error StandardFunctionLEFTDollar::Apply(std::span<const dialect::Value> args, dialect::Value& out) {
  size_t k = args.size();
  const int64_t n = IntegerOf(args[--k]);
  std::string scratch;
  SliceInto(args[--k].ContentRef(scratch), 1, n, out);
  return {};
}

}  // namespace kestrodyn::applesoft
