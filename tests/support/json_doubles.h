// Doubles that a JSON writer and reader must carry bit for bit: signed zeros, denormals, the ends of the range,
// numbers that need all seventeen digits, and the edges of BASIC's nine-digit form. Shared by the tests of every
// writer of JSON numbers and the reader.
#pragma once

#include <limits>
#include <vector>

namespace kestrodyn::testing {

inline const std::vector<double>& RoundTripDoubles() {
  static const std::vector<double> values = {
      0.0, -0.0, 1, -1, 0.1, 1.3, -7, 699.84, 13632, 0.30000000000000004, 1.777777778,
      // the ends of the range and the denormals below its normal part
      33e-300, 1e308, -1e308, std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(),
      std::numeric_limits<double>::min(), 2.225073858507201e-308, 1e-310, -1e-320,
      std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min(),
      // integers past 2^53, and where the plain and exponent forms meet
      9007199254740992.0, 9007199254740994.0, 123456789012345678.0, 1e21, 1e22, 1e6, 100000, 1e-5, 0.0001,
      // the nine-digit form: its largest plain number, the rounding just above it, its smallest plain fraction,
      // and the five-byte form's largest and smallest magnitudes
      999999999, 999999999.5, 1e9, 123456789.49999999, 0.01, 0.00999999999, 1.70141183e38, 2.93873588e-39,
  };
  return values;
}

}  // namespace kestrodyn::testing
