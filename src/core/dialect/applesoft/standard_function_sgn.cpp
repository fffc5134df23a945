// SGN(x).
#include "core/dialect/applesoft/standard_function_sgn.h"

#include <cmath>

#include "core/dialect/applesoft/function_values.h"

namespace kestrodyn::applesoft {

// Both comparisons fail for 0, -0 and NaN, so these give 0; Whole stores the result or reports an
// error.
Error StandardFunctionSGN::Apply(std::span<const dialect::Value> args, dialect::Value& out) {
  const double x = ExtendedOf(args.back());
  return Whole(x > 0 ? 1.0 : x < 0 ? -1.0 : 0.0, out);
}

}  // namespace kestrodyn::applesoft
