// TAN(x).
#include "core/dialect/applesoft/standard_function_tan.h"

#include <cmath>

#include "core/dialect/applesoft/function_values.h"

namespace kestrodyn::applesoft {

// Passes the tangent of the last argument to Decimal and returns its error, so range checking
// happens there.
Error StandardFunctionTAN::Apply(std::span<const dialect::Value> args, dialect::Value& out) {
  return Decimal(std::tan(ExtendedOf(args.back())), out);
}

}  // namespace kestrodyn::applesoft
