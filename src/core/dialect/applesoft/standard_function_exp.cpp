// EXP(x).
#include "core/dialect/applesoft/standard_function_exp.h"

#include <cmath>

#include "core/dialect/applesoft/function_values.h"

namespace kestrodyn::applesoft {

// A large x such as 1000 makes std::exp infinite; the range check is left to Decimal, whose error
// is returned.
Error StandardFunctionEXP::Apply(std::span<const dialect::Value> args, dialect::Value& out) {
  return Decimal(std::exp(ExtendedOf(args.back())), out);
}

}  // namespace kestrodyn::applesoft
