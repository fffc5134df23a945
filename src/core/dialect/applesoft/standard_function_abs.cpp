// ABS(x).
#include "core/dialect/applesoft/standard_function_abs.h"

#include <cmath>

#include "core/dialect/applesoft/function_values.h"

namespace kestrodyn::applesoft {

// Takes the last argument as a double, clears its sign with fabs and returns whatever error
// Decimal reports while storing it.
Error StandardFunctionABS::Apply(std::span<const dialect::Value> args, dialect::Value& out) {
  return Decimal(std::fabs(ExtendedOf(args.back())), out);
}

}  // namespace kestrodyn::applesoft
