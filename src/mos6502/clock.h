// The processor's pacing reads time through the program's one injectable clock.
#pragma once

#include "base/clock.h"

namespace kestrodyn::mos6502 {

using kestrodyn::Clock;
using kestrodyn::SystemClock;

}  // namespace kestrodyn::mos6502
