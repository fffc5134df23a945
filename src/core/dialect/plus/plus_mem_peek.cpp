// @mem.peek: one word of the slot's memory.
#include "core/dialect/plus/plus_mem_peek.h"

#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/memory_map.h"

namespace kestrodyn::plus {

// Takes one address from the argument stack and pushes back the word stored there, or 0 when there
// is no interpreter to read from.
PlusMemPeek::PlusMemPeek() {
  Name = "Activate";
  MinParams = 1;
  MaxParams = 1;
  Stack->Open = true;
}

Error PlusMemPeek::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  const int64_t address = Stack->Shift()->AsInteger();
  interfaces::Interpretable* ent = GetEntity();
  uint64_t value = 0;
  // Past 0xFFFFF lie the next slot's words.
  if (ent && address >= 0 && address < memory::kSlotWords)
    value = ent->GetMemoryMap().ReadInterpreterMemory(SlotOf(*ent), static_cast<int>(address));
  // The word is written as unsigned decimal, so one with all 64 bits set comes out as
  // 18446744073709551615, not -1.
  Stack->Push(types::NewToken(types::TokenType::NUMBER, std::to_string(value)));
  return {};
}

}  // namespace kestrodyn::plus
