// RND(x).
#include "core/dialect/applesoft/standard_function_asrnd.h"

#include <cmath>
#include <cstdint>

#include "core/dialect/applesoft/function_values.h"
#include "utils/random.h"

namespace kestrodyn::applesoft {

// Seeded from the process-wide source, which is seeded from the clock.
StandardFunctionASRND::StandardFunctionASRND() : engine(static_cast<uint64_t>(utils::Random() * 0x1.0p53)) {}

Error StandardFunctionASRND::Apply(std::span<const dialect::Value> args, dialect::Value& out) {
  const double x = ExtendedOf(args.back());
  if (x != 0) {
    if (x < 0) {
      // Beyond 64 bits the seed saturates; every such argument is one sequence.
      const double t = std::trunc(x);
      engine.seed(static_cast<uint64_t>(t <= -9.2233720368547758e18 ? INT64_MIN : static_cast<int64_t>(t)));
    }
    // The top 53 bits make every double in [0, 1) with a 2^-53 step.
    lastval = static_cast<double>(engine() >> 11) * 0x1.0p-53;
  }
  return Decimal(lastval, out);
}

}  // namespace kestrodyn::applesoft
