// @cpu.zeropage{enabled}: the zero-page state cell; with it on, a machine-language call runs with the zero page
// read back and its hooks off.
#pragma once

#include "core/dialect/plus/cpu_switch.h"
#include "core/memory/cells.h"

namespace kestrodyn::plus {

class PlusZeroPage final : public CpuSwitch {
 public:
  PlusZeroPage() : CpuSwitch(memory::cell::ZeroPageState) {}
};

}  // namespace kestrodyn::plus
