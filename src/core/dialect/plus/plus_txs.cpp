// @cpu.txs: the slot processor's stack-fallout switch.
#include "core/dialect/plus/plus_txs.h"

#include "core/hardware/apple2helpers/cpu.h"
#include "mos6502/core6502.h"

namespace kestrodyn::plus {

void PlusTXS::Apply(interfaces::Interpretable& ent, bool on) { apple2helpers::GetCPU(ent).IgnoreStackFallouts = on; }

}  // namespace kestrodyn::plus
