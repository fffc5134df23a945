// WAIT.
#include "core/dialect/logo/standard_command_wait.h"

#include <algorithm>
#include <limits>

#include "base/clock.h"
#include "core/dialect/logo/device_support.h"
#include "core/dialect/logo/values.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::logo {

// Evaluates the input, turns it into nanoseconds and hands that to the caller's Wait. A list
// stands for its first element.
std::pair<int64_t, Error> StandardCommandWAIT::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                       interfaces::Interpretable& caller,
                                                       const types::TokenList& tokens,
                                                       std::shared_ptr<types::Algorithm>, types::CodeRef) {
  auto [value, err] = caller.GetDialect()->ParseTokensForResult(caller, tokens);
  if (err) return {0, err};
  types::TokenPtr n = value;
  if (IsList(*value)) {
    // An empty list gives nothing to wait for.
    if (!value->List || value->List->Size() == 0) return {0, {}};
    n = value->List->Content[0];
  }
  // One step is 16,000,000 ns, or 16 ms, so an input of 60 gives 960,000,000 ns, a little under a
  // second.
  int64_t ns = StepsOf(IntegerOf(*n), 16'000'000);
  // The wait-until time must stay a time the clock can hold.
  const int64_t now = apple2helpers::GetClock().NowNanos();
  // With the clock 1000 ns below the int64 limit, a longer wait is cut to 1000. Taking a negative
  // clock reading as 0 keeps the subtraction itself from overflowing.
  ns = std::min(ns, std::numeric_limits<int64_t>::max() - std::max<int64_t>(now, 0));
  caller.Wait(ns);
  return {0, {}};
}

}  // namespace kestrodyn::logo
