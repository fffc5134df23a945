// LOG(x).
#include "core/dialect/applesoft/standard_function_log.h"

#include <cmath>

#include "core/dialect/applesoft/function_values.h"

namespace kestrodyn::applesoft {

// Passes the natural logarithm to Decimal after a range check.
Error StandardFunctionLOG::Apply(std::span<const dialect::Value> args, dialect::Value& out) {
  const double x = ExtendedOf(args.back());
  // The negated test also catches NaN, which x <= 0 would let through.
  if (!(x > 0)) return Error(kIllegalQuantity);
  return Decimal(std::log(x), out);
}

}  // namespace kestrodyn::applesoft
