// @mem.poke: one word of the slot's memory written.
#include "core/dialect/plus/plus_mem_poke.h"

#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/memory_map.h"

namespace kestrodyn::plus {

// Takes an address and then a value from the argument stack, stores the value in the slot's memory
// and answers 1 whether or not anything was written.
PlusMemPoke::PlusMemPoke() {
  Name = "Activate";
  MinParams = 2;
  MaxParams = 2;
  Stack->Open = true;
}

Error PlusMemPoke::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  const int64_t address = Stack->Shift()->AsInteger();
  const int64_t value = Stack->Shift()->AsInteger();
  interfaces::Interpretable* ent = GetEntity();
  // The sign is tested before the remainder because % keeps it: -1 would stay -1, while 0x100005
  // wraps to 5.
  if (ent && address >= 0) {
    ent->GetMemoryMap().WriteInterpreterMemory(SlotOf(*ent), static_cast<int>(address % memory::kSlotWords),
                                               static_cast<uint64_t>(value));
  }
  PushNumber(*this, 1);
  return {};
}

}  // namespace kestrodyn::plus
