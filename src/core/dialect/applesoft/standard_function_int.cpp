// INT(x).
#include "core/dialect/applesoft/standard_function_int.h"

#include <cmath>

#include "core/dialect/applesoft/function_values.h"

namespace kestrodyn::applesoft {

// Rounds with floor, towards minus infinity and not towards zero: 2.5 gives 2, but -2.5 gives -3.
Error StandardFunctionINT::Apply(std::span<const dialect::Value> args, dialect::Value& out) {
  return Whole(std::floor(ExtendedOf(args.back())), out);
}

}  // namespace kestrodyn::applesoft
