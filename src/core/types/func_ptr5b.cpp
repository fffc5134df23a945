#include "core/types/func_ptr5b.h"

#include "core/types/slot_bytes.h"
#include "utils/number.h"

namespace kestrodyn::types {

std::string FuncPtr5b::String() const { return utils::IntToStr(GetPointer()); }

void FuncPtr5b::WriteMemory(memory::MemoryMap& mm, int slot, int addr) const {
  PokeWord(mm, slot, addr, hi);
  PokeWord(mm, slot, addr + 1, lo);
  PokeWord(mm, slot, addr + 2, vhi);
  PokeWord(mm, slot, addr + 3, vlo);
  PokeWord(mm, slot, addr + 4, fb);
}

void FuncPtr5b::ReadMemory(memory::MemoryMap& mm, int slot, int addr) {
  hi = PeekByte(mm, slot, addr);
  lo = PeekByte(mm, slot, addr + 1);
  vhi = PeekByte(mm, slot, addr + 2);
  vlo = PeekByte(mm, slot, addr + 3);
  fb = PeekByte(mm, slot, addr + 4);
}

}  // namespace kestrodyn::types
