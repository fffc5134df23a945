// Sin: the table sine of an angle rounded to a whole degree, which the synthesizer's waveforms are built on.
#pragma once

namespace kestrodyn::utils {

// The table sine of the angle (radians) rounded to a whole degree.
double Sin(double radians);

}  // namespace kestrodyn::utils
