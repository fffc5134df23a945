// The slot state cells.
#include "core/dialect/plus/slot_show.h"

#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/memory_map.h"

namespace kestrodyn::plus {

// Writes one state value, fixed at construction, to two cells of the slot named in the call, then
// answers 1.
SlotShow::SlotShow(uint64_t state) : state_(state) {
  Name = "SETCLASSICCPU";
  MinParams = 1;
  MaxParams = 1;
  Stack->Open = true;
}

Error SlotShow::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  const int64_t slot = params.Content[0]->AsInteger();
  // Tested while still 64 bits wide: cast to int first, 4294967296 would pass as slot 0.
  if (slot < 0 || slot > 9) return Error(kInvalidSlot);
  // Without an interpreter no cell is written, yet 1 is still pushed.
  if (interfaces::Interpretable* ent = GetEntity()) {
    memory::MemoryMap& mm = ent->GetMemoryMap();
    mm.IntSetActiveState(static_cast<int>(slot), state_);
    mm.IntSetLayerState(static_cast<int>(slot), state_);
  }
  PushNumber(*this, 1);
  return {};
}

}  // namespace kestrodyn::plus
