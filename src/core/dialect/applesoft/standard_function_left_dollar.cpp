// LEFT$.
#include "core/dialect/applesoft/standard_function_left_dollar.h"

#include <cstdint>

#include "core/dialect/applesoft/function_values.h"

namespace kestrodyn::applesoft {

Error StandardFunctionLEFTDollar::Apply(std::span<const dialect::Value> args, dialect::Value& out) {
  size_t k = args.size();
  const int64_t n = IntegerOf(args[--k]);
  out = Slice(TextOf(args[--k]), 1, n);
  return {};
}

}  // namespace kestrodyn::applesoft
