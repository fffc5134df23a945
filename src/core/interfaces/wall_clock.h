// The interfaces' time types: wall-clock instants and intervals in nanoseconds.
#pragma once

#include <chrono>

namespace kestrodyn::interfaces {

// Instants are wall-clock; intervals count nanoseconds.
using TimePoint = std::chrono::system_clock::time_point;
using Duration = std::chrono::nanoseconds;

}  // namespace kestrodyn::interfaces
