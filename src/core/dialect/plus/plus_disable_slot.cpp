// @system.disableslot: a slot hidden, its remote connection ended and its interpreter dropped.
#include "core/dialect/plus/plus_disable_slot.h"

#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"
#include "core/interfaces/producable.h"
#include "core/memory/memory_map.h"

namespace kestrodyn::plus {

PlusDisableSlot::PlusDisableSlot() {
  Name = "SETCLASSICCPU";
  MinParams = 1;
  MaxParams = 1;
  Stack->Open = true;
}

Error PlusDisableSlot::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  const int64_t slot = params.Content[0]->AsInteger();
  if (slot < 1 || slot > 6) return Error(kInvalidSlot);
  interfaces::Interpretable* ent = GetEntity();
  if (!ent) return {};
  const int s = static_cast<int>(slot);
  if (SlotInterpreter(*ent, slot).Ok()) OnSlot(*ent, s, [](interfaces::Interpretable& t) { t.EndRemote(); });
  memory::MemoryMap& mm = ent->GetMemoryMap();
  mm.IntSetActiveState(s, 0);
  mm.IntSetLayerState(s, 0);
  if (auto producer = ent->GetProducer()) producer->DropInterpreter(slot);
  PushNumber(*this, 1);
  return {};
}

}  // namespace kestrodyn::plus
