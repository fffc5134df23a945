// The process-wide 5 ms tick that processors pace themselves against, and the task that counts it.
#pragma once

#include <atomic>
#include <cstdint>

namespace kestrodyn::mos6502 {

// The process-wide 5 ms tick against which processors pace themselves.
constexpr int64_t tickinterval = 5;
constexpr int64_t msdiv = 1000 / tickinterval;

// Ticks since the tick task started; only the tick task writes it.
extern std::atomic<int64_t> count;

// Starts the tick task once; later calls do nothing.
void StartTickTask();

}  // namespace kestrodyn::mos6502
