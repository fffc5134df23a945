// A fake clock that a task of the code under test (a recorder's poller) and the test may share.
#pragma once

#include <atomic>
#include <chrono>
#include <thread>

#include "base/clock.h"
#include "support/step_clock.h"

namespace kestrodyn::interpreter::testing {

using ::kestrodyn::testing::StepClock;

}  // namespace kestrodyn::interpreter::testing
