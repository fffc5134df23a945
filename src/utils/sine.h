#pragma once

namespace kestrodyn::utils {

// The table sine of the angle (radians) rounded to a whole degree.
double Sin(double radians);

}  // namespace kestrodyn::utils
