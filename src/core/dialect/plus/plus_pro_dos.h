// @cpu.prodos{enabled}: the ProDOS state cell; with it on, started 6502 code steps over a call to $BF00
// and the parameter bytes after it.
#pragma once

#include "core/dialect/plus/cpu_switch.h"
#include "core/memory/cells.h"

namespace kestrodyn::plus {

class PlusProDOS final : public CpuSwitch {
 public:
  PlusProDOS() : CpuSwitch(memory::cell::PDState) {}
};

}  // namespace kestrodyn::plus
