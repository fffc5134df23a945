// @system.uptime: milliseconds since the interpreter's start, on the injected clock.
#include "core/dialect/plus/plus_up_time.h"

#include <chrono>

#include "base/clock.h"
#include "core/dialect/plus/support.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::plus {

// Subtracts the interpreter's start time from the injected clock's current reading; without an
// interpreter it returns no error and pushes nothing.
PlusUpTime::PlusUpTime() {
  Name = "UPTIME";
  MinParams = 0;
  MaxParams = 0;
  Stack->Open = true;
}

Error PlusUpTime::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  interfaces::Interpretable* ent = GetEntity();
  if (!ent) return {};
  // Converted to nanoseconds since the epoch, the unit NowNanos is subtracted in below.
  const int64_t start = std::chrono::duration_cast<std::chrono::nanoseconds>(ent->GetStartTime().time_since_epoch()).count();
  // Integer division drops the part millisecond, so a difference of 1,999,999 ns gives 1.
  PushNumber(*this, (apple2helpers::GetClock().NowNanos() - start) / 1'000'000);
  return {};
}

}  // namespace kestrodyn::plus
