// ATAN(x).
#include "core/dialect/applesoft/standard_function_atan.h"

#include <cmath>

#include "core/dialect/applesoft/function_values.h"

namespace kestrodyn::applesoft {

// Hands the arc tangent, an angle in radians between -pi/2 and pi/2, to Decimal and returns its
// error.
Error StandardFunctionATAN::Apply(std::span<const dialect::Value> args, dialect::Value& out) {
  return Decimal(std::atan(ExtendedOf(args.back())), out);
}

}  // namespace kestrodyn::applesoft
