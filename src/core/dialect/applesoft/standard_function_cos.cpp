// COS(x).
#include "core/dialect/applesoft/standard_function_cos.h"

#include <cmath>

#include "core/dialect/applesoft/function_values.h"

namespace kestrodyn::applesoft {

// Reads the last argument as an angle in radians and passes its cosine to Decimal, whose error is
// returned.
Error StandardFunctionCOS::Apply(std::span<const dialect::Value> args, dialect::Value& out) {
  return Decimal(std::cos(ExtendedOf(args.back())), out);
}

}  // namespace kestrodyn::applesoft
