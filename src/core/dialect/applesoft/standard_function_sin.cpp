// SIN(x).
#include "core/dialect/applesoft/standard_function_sin.h"

#include <cmath>

#include "core/dialect/applesoft/function_values.h"

namespace kestrodyn::applesoft {

// Reads the last argument as an angle in radians and passes its sine to Decimal, whose error is
// returned.
Error StandardFunctionSIN::Apply(std::span<const dialect::Value> args, dialect::Value& out) {
  return Decimal(std::sin(ExtendedOf(args.back())), out);
}

}  // namespace kestrodyn::applesoft
