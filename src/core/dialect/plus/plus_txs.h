// @cpu.txs{enabled}: whether every TXS makes the new stack pointer the level at which a return ends a
// machine-language call, or only a TXS that raises it.
#pragma once

#include "core/dialect/plus/cpu_switch.h"

namespace kestrodyn::plus {

class PlusTXS final : public CpuSwitch {
 protected:
  void Apply(interfaces::Interpretable& ent, bool on) override;
};

}  // namespace kestrodyn::plus
