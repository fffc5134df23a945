// SQR(x).
#include "core/dialect/applesoft/standard_function_sqr.h"

#include <cmath>

#include "core/dialect/applesoft/function_values.h"

namespace kestrodyn::applesoft {

// Rejects negatives before std::sqrt, which would give NaN for them; -0 is not below 0 and passes
// the test.
Error StandardFunctionSQR::Apply(std::span<const dialect::Value> args, dialect::Value& out) {
  const double x = ExtendedOf(args.back());
  if (x < 0) return Error(kIllegalQuantity);
  return Decimal(std::sqrt(x), out);
}

}  // namespace kestrodyn::applesoft
