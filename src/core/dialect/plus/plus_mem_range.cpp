// @mem.range: a search of the slot's memory for one word.
#include "core/dialect/plus/plus_mem_range.h"

#include <algorithm>

#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/memory_map.h"
#include "fmt/kfmt.h"

namespace kestrodyn::plus {

PlusMemRange::PlusMemRange() {
  Name = "Activate";
  MinParams = 3;
  MaxParams = 3;
  Stack->Open = true;
}

Error PlusMemRange::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  const int64_t start = Stack->Shift()->AsInteger();
  const types::TokenPtr countToken = Stack->Shift();
  kfmt::Printf("memrange count = %s\n", countToken->Content);
  // More than the area never finds more, and a huge count would keep the slot busy.
  const int64_t count = std::min<int64_t>(countToken->AsInteger(), memory::kSlotWords);
  const auto value = static_cast<uint64_t>(Stack->Shift()->AsInteger());
  interfaces::Interpretable* ent = GetEntity();
  bool found = false;
  if (ent && count > 0) {
    memory::MemoryMap& mm = ent->GetMemoryMap();
    const int slot = SlotOf(*ent);
    int64_t a = ((start % memory::kSlotWords) + memory::kSlotWords) % memory::kSlotWords;
    for (int64_t i = 0; i < count && !found; i++, a = (a + 1) % memory::kSlotWords)
      found = mm.ReadInterpreterMemory(slot, static_cast<int>(a)) == value;
  }
  PushNumber(*this, found ? 1 : 0);
  return {};
}

}  // namespace kestrodyn::plus
