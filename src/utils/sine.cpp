// The whole-degree sine table, built once from rounded constants.
#include "utils/sine.h"

#include <array>
#include <cmath>
#include <limits>

namespace kestrodyn::utils {

namespace {

// Rounded constants rather than the exact ones: the synthesizer's waveforms
// are built on them.
constexpr double kRadiansPerDegree = 0.0174533;
constexpr double kDegreesPerRadian = 57.2958;

const std::array<double, 360>& Table() {
  static const std::array<double, 360> table = [] {
    std::array<double, 360> t{};
    for (int d = 0; d < 360; d++) t[d] = std::sin(d * kRadiansPerDegree);
    return t;
  }();
  return table;
}

[[maybe_unused]] const std::array<double, 360>& tableAtStartup = Table();

}  // namespace

double Sin(double radians) {
  if (!std::isfinite(radians)) return std::numeric_limits<double>::quiet_NaN();
  double degrees = std::fmod(std::floor(radians * kDegreesPerRadian + 0.5), 360.0);
  if (degrees < 0) degrees += 360;
  return Table()[static_cast<int>(degrees) % 360];
}

}  // namespace kestrodyn::utils
