// RND: n times a draw from the process-wide generator, truncated toward zero; the draw itself for 0.
#include "core/dialect/appleinteger/standard_function_rnd.h"

#include <cmath>
#include <cstdint>

#include "core/dialect/applesoft/function_values.h"
#include "core/dialect/dialect.h"
#include "utils/random.h"

namespace kestrodyn::appleinteger {

Error StandardFunctionRND::Apply(std::span<const dialect::Value> args, dialect::Value& out) {
  const double n = applesoft::ExtendedOf(args.back());
  const double r = utils::Random();
  if (n == 0 || std::isnan(n)) {
    out = dialect::Value::Plain(r);
    return {};
  }
  // Beyond 64 bits the product saturates; FlooredInt64 floors, so the truncation comes first.
  out = dialect::Value::Integer(dialect::FlooredInt64(std::trunc(n * r)));
  return {};
}

}  // namespace kestrodyn::appleinteger
