// @system.boottime: the interpreter's start time as Unix seconds.
#include "core/dialect/plus/plus_boot_time.h"

#include <chrono>

#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::plus {

// Rounds the interpreter's start time down to a whole second, so 12.9 seconds after the epoch
// gives 12. Without an interpreter the call ends without an error and without a value.
PlusBootTime::PlusBootTime() {
  Name = "UPTIME";
  MinParams = 0;
  MaxParams = 0;
  Stack->Open = true;
}

Error PlusBootTime::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  interfaces::Interpretable* ent = GetEntity();
  if (!ent) return {};
  const auto since = ent->GetStartTime().time_since_epoch();
  PushNumber(*this, std::chrono::floor<std::chrono::seconds>(since).count());
  return {};
}

}  // namespace kestrodyn::plus
