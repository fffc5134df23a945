// @system.monitor: the monitor in manual mode.
#include "core/dialect/plus/plus_monitor.h"

#include "core/dialect/plus/support.h"
#include "core/hardware/apple2helpers/monitor.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::plus {

PlusMonitor::PlusMonitor() {
  Name = "VIDEOMODE";
  Stack->Open = true;
}

Error PlusMonitor::FunctionExecute(const types::TokenList&) {
  interfaces::Interpretable* ent = GetEntity();
  // A slot about to restart has nothing to show the monitor on.
  if (!ent || WaitEnded(ent->GetMemoryMap(), SlotOf(*ent))) return {};
  apple2helpers::NewMonitor(*ent)->Manual("");
  return {};
}

}  // namespace kestrodyn::plus
