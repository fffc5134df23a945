// CALL.
#include "core/dialect/applesoft/standard_command_call.h"

#include <algorithm>
#include <chrono>

#include "base/clock.h"
#include "core/dialect/applesoft/machine_args.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/hardware/apple2helpers/cpu.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/memory_map.h"

namespace kestrodyn::applesoft {

namespace {

// A restart request is seen at least this often while the routine's time runs out.
constexpr std::chrono::milliseconds kWaitSlice{10};

// The routine's cycles are paid in time: sleep until the point the run set has passed.
void WaitForRoutineTime(interfaces::Interpretable& caller) {
  Clock& clock = apple2helpers::GetClock();
  const int slot = static_cast<int>(caller.GetMemIndex() % 10);
  const int64_t until =
      std::chrono::duration_cast<std::chrono::nanoseconds>(caller.GetWaitUntil().time_since_epoch()).count();
  for (int64_t now = clock.NowNanos(); now < until; now = clock.NowNanos()) {
    if (caller.GetMemoryMap().IntGetSlotRestart(slot)) return;
    clock.Sleep(std::min<std::chrono::nanoseconds>(std::chrono::nanoseconds(until - now), kWaitSlice));
  }
}

}  // namespace

std::pair<int64_t, Error> StandardCommandCALL::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                       interfaces::Interpretable& caller,
                                                       const types::TokenList& tokens,
                                                       std::shared_ptr<types::Algorithm>, types::CodeRef) {
  auto address = AddressArgument(caller, tokens);
  if (!address) return {0, address.Err()};
  apple2helpers::DoCall(*address, caller, true);
  WaitForRoutineTime(caller);
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
