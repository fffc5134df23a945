// @cpu.throttle: the dialect's throttle.
#include "core/dialect/plus/plus_cpu_throttle.h"

#include <cmath>

#include "core/dialect/plus/support.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::plus {

PlusCPUThrottle::PlusCPUThrottle() {
  Name = "CPUTHROTTLE";
  MinParams = 1;
  MaxParams = 1;
  Stack->Open = true;
}

Error PlusCPUThrottle::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  const auto v = static_cast<float>(Stack->Pop()->AsExtended());
  interfaces::Interpretable* ent = GetEntity();
  // A negative or endless throttle would make statements wait forever, or never.
  if (ent && std::isfinite(v) && v > 0) {
    if (auto d = ent->GetDialect()) d->SetThrottle(v);
  }
  PushNumber(*this, 1);
  return {};
}

}  // namespace kestrodyn::plus
