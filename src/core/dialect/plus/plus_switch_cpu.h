// @cpu.switch{enabled}: the processor-state cell, which nothing consults.
#pragma once

#include "core/dialect/plus/cpu_switch.h"
#include "core/memory/cells.h"

namespace kestrodyn::plus {

class PlusSwitchCPU final : public CpuSwitch {
 public:
  PlusSwitchCPU() : CpuSwitch(memory::cell::ProcessorState) {}
};

}  // namespace kestrodyn::plus
