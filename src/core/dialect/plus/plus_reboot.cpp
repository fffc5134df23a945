// @system.reboot: the slot's restart request.
#include "core/dialect/plus/plus_reboot.h"

#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/memory_map.h"

namespace kestrodyn::plus {

// Marks the calling slot for restart in the memory map and returns normally, so the code after the
// mark still runs.
PlusReboot::PlusReboot() {
  Name = "REBOOT";
  Stack->Open = true;
}

Error PlusReboot::FunctionExecute(const types::TokenList&) {
  // Without an interpreter no slot is marked, yet 1 is still pushed.
  if (interfaces::Interpretable* ent = GetEntity()) ent->GetMemoryMap().IntSetSlotRestart(SlotOf(*ent), true);
  PushNumber(*this, 1);
  return {};
}

}  // namespace kestrodyn::plus
