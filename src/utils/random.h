// The process-wide pseudo-random numbers, seedable for repeatable sequences, and random names.
#pragma once

#include <cstdint>
#include <string>

namespace kestrodyn::utils {

// The process-wide pseudo-random generator, safe to call from any task. It is
// seeded from the clock at start.

void SeedRandom();
// The same seed gives the same sequence afterwards.
void PSeed(int64_t seed);
// Uniform in [0, 1).
double Random();

// n letters drawn from a-z and A-Z.
std::string RandStringRunes(int n);
std::string GetUniqueName();

}  // namespace kestrodyn::utils
